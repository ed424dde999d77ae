// The score server's command line: its options, the usage text, and what they set.
#pragma once

#include "engine/platform/OptionParser.h"
#include "server/SubmissionLimits.h"

#include <iosfwd>
#include <string>

class ServerCommandLine {
public:
    static constexpr int UsageError = 2;
    static constexpr const char* ProgramName = "trundlebeak-server";
    static constexpr const char* VerifyOption = "--verify";  // the mode each verifying child runs in

    ServerCommandLine();
    ServerCommandLine(const ServerCommandLine&) = delete;
    ServerCommandLine& operator=(const ServerCommandLine&) = delete;

    // Reads the arguments after argv[0]. True when the server
    // (or a verification) is to run; false when the program is to end with GetExitStatus(): 0
    // after --help or --version (printed on `out`), 2 for a command line it cannot follow (why,
    // and the usage, on `err`).
    bool Read(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

    int GetExitStatus() const { return exitStatus; }
    const std::string& GetHost() const { return host; }
    int GetPort() const { return port; }
    const std::string& GetDatabase() const { return database; }  // "" for the default
    const std::string& GetPage() const { return page; }          // "" for none
    const std::string& GetOrigin() const { return origin; }
    const std::string& GetUser() const { return user; }          // "" for none
    bool GetAllowRoot() const { return allowRoot; }
    bool IsVerifying() const { return verifying; }
    const SubmissionLimits& GetLimits() const { return limits; }

    std::string Usage() const;
    static std::string Version();

    // "ADDRESS:PORT" ("[::1]:8080" for an IPv6 address) into its parts; false when malformed.
    static bool ReadListen(const std::string& text, std::string& address, int& portNumber);

private:
    bool Refuse(std::ostream& err, const std::string& reason);

    OptionParser options;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database;
    std::string page;
    std::string origin;
    std::string user;
    bool allowRoot = false;
    bool verifying = false;
    SubmissionLimits limits;
    int exitStatus = 0;
};
