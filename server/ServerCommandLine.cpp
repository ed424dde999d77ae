// The score server's options table, its usage text, and the reading of numbers and addresses.
#include "server/ServerCommandLine.h"

#include "game/Replay.h"

#include <optional>
#include <ostream>

#ifndef TRUNDLE_VERSION
#define TRUNDLE_VERSION "0"
#endif

namespace {

// A whole number from `low` to `high`, decimal digits only.
std::optional<long long> ReadNumber(const std::string& text, long long low, long long high) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

}  // namespace

bool ServerCommandLine::ReadListen(const std::string& text, std::string& address, int& portNumber) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string name = text.substr(0, colon);
    if (name.front() == '[') {
        if (name.size() < 3 || name.back() != ']')
            return false;
        name = name.substr(1, name.size() - 2);
    } else if (name.find(':') != std::string::npos) {
        return false;  // an IPv6 address goes in brackets
    }
    const std::optional<long long> number = ReadNumber(text.substr(colon + 1), 0, 65535);
    if (!number)
        return false;
    address = name;
    portNumber = static_cast<int>(*number);
    return true;
}

ServerCommandLine::ServerCommandLine() {
    const auto text = OptionParser::Text;
    const auto number = [](int& field, long long low, long long high, long long scale, const char* option) {
        return [&field, low, high, scale, option](const std::string& value) {
            const std::optional<long long> read = ReadNumber(value, low, high);
            if (!read)
                return std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high) + ", not \"" + value + "\"";
            field = static_cast<int>(*read * scale);
            return std::string();
        };
    };
    options.AddHelpAndVersion();
    options.Add({"--listen", "ADDRESS:PORT", "listen there (default 127.0.0.1:8080; port 0 takes a free one)",
                 [this](const std::string& value) {
                     if (!ReadListen(value, host, port))
                         return "--listen takes ADDRESS:PORT such as 127.0.0.1:8080 or [::1]:8080, not \"" + value + "\"";
                     return std::string();
                 }});
    options.Add({"--database", "DB",
                 "keep the scores in DB: sqlite:PATH, or postgresql://USER@HOST/NAME\n"
                 "(default sqlite: in $XDG_DATA_HOME/trundlebeak-server/)",
                 text(database)});
    options.Add({"--page", "DIR", "also serve the web page built in DIR (its index.html and files)", text(page)});
    options.Add({"--origin", "ORIGIN",
                 "let pages from ORIGIN (https://host) call the API; * for any;\n"
                 "default: the server's own origin only",
                 text(origin)});
    options.Add({"--user", "NAME", "started as root: bind, then run as the user NAME", text(user)});
    options.Add({"--allow-root", "", "run as root (a container's or a test's throw-away root only)",
                 [this](const std::string&) {
                     allowRoot = true;
                     return std::string();
                 }});
    options.Add({"--workers", "N", "check at most N games at once (default: one per core)",
                 number(limits.workers, 1, 256, 1, "--workers")});
    options.Add({"--queue", "N", "let N more games wait for a worker, refuse any more (default 16)",
                 number(limits.queue, 0, 10000, 1, "--queue")});
    options.Add({"--check-seconds", "N", "give up checking a game after N seconds (default 20)",
                 number(limits.verifyMs, 1, 600, 1000, "--check-seconds")});
    options.Add({"--longest-game", "MINUTES", "refuse games longer than MINUTES (default 30; at most 120)",
                 number(limits.maxGameMs, 1, Replay::MaxGameTime / 60000, 60000, "--longest-game")});
    options.Add({"--rate", "N", "take at most N games a minute from one address (default 30; 0: any)",
                 number(limits.perMinute, 0, 1000000, 1, "--rate")});
    options.Add({VerifyOption, "", "check the replay on standard input and print the verdict (the\n"
                                   "server runs itself so for each game)",
                 [this](const std::string&) {
                     verifying = true;
                     return std::string();
                 }});
}

std::string ServerCommandLine::Version() {
    return std::string("El Trundlebeak score server ") + TRUNDLE_VERSION;
}

std::string ServerCommandLine::Usage() const {
    return std::string("Usage: ") + ProgramName + " [OPTION]...\n" +
           "Keeps a shared El Trundlebeak score table, playing every game it is sent again\n"
           "and keeping only what it truly scores.\n\nOptions:\n" +
           options.Table() + "An option's argument may also follow an equals sign: --listen=0.0.0.0:80.\n" +
           "It refuses to run as root: give --user NAME (it binds first, then becomes NAME).\n";
}

bool ServerCommandLine::Refuse(std::ostream& err, const std::string& reason) {
    err << ProgramName << ": " << reason << "\n" << Usage();
    exitStatus = UsageError;
    return false;
}

bool ServerCommandLine::Read(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    exitStatus = 0;
    const OptionParser::Outcome read = options.ReadAndAnswer(argc, argv, ProgramName, Usage(), Version(), out, err);
    if (read == OptionParser::Outcome::Refused)
        exitStatus = UsageError;
    if (read != OptionParser::Outcome::Read)
        return false;
    if (!user.empty() && allowRoot)
        return Refuse(err, "options '--user' and '--allow-root' ask for different users: give one");
    return true;
}
