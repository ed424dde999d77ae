// The score server's entry: reads its command line, then serves the API, or checks one replay.
#include "engine/platform/OutputToErrors.h"
#include "server/PageFiles.h"
#include "server/Privileges.h"
#include "server/RateLimiter.h"
#include "server/ReplayVerifier.h"
#include "server/ScoreApi.h"
#include "server/ScoreServer.h"
#include "server/ServerCommandLine.h"
#include "server/StoreOpener.h"
#include "server/VerifierPool.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

// The verifying child: the replay on standard input, the verdict's one line on standard output.
int VerifyStandardInput(const ServerCommandLine& commandLine) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            return 1;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > commandLine.GetLimits().maxBodyBytes) {
            std::cout << "refused the replay is larger than this server takes\n";
            return 0;
        }
    }
    // No pictures, sounds or font: play does not depend on them, and loading them would take
    // most of a verification's time. The folder they would be looked for in (assets/ below the
    // working folder) is made one that holds none.
    if (chdir("/") != 0)
        return 1;
    ReplayVerifier::Verdict verdict;
    {
        // What the game prints while it plays goes to standard error: standard output holds the verdict.
        OutputToErrors messages;
        verdict = ReplayVerifier::Verify(bytes, commandLine.GetLimits(), DataFolder());
    }
    std::cout << verdict.Line() << "\n" << std::flush;
    return 0;
}

// The command that starts a verifying child: this program and its limits.
std::vector<std::string> VerifyCommand(const ServerCommandLine& commandLine) {
    const SubmissionLimits& limits = commandLine.GetLimits();
    std::vector<std::string> command = {"/proc/self/exe", ServerCommandLine::VerifyOption,
                                        "--longest-game=" + std::to_string(limits.maxGameMs / 60000)};
    return command;
}

}  // namespace

int main(int argc, char* argv[]) {
    ServerCommandLine commandLine;
    if (!commandLine.Read(argc, argv, std::cout, std::cerr))
        return commandLine.GetExitStatus();
    if (commandLine.IsVerifying())
        return VerifyStandardInput(commandLine);
    const std::string said = std::string(ServerCommandLine::ProgramName) + ": ";

    // A child that ends before reading its replay, or a client gone, must not end the server;
    // the quit signals are taken by a thread of their own (blocked here, before any thread starts).
    signal(SIGPIPE, SIG_IGN);
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);

    PageFiles page;
    if (!commandLine.GetPage().empty()) {
        std::string problem;
        if (!page.Load(commandLine.GetPage(), problem)) {
            std::cerr << said << problem << "\n";
            return 1;
        }
    }
    const SubmissionLimits& limits = commandLine.GetLimits();
    VerifierPool pool(VerifyCommand(commandLine), limits);
    RateLimiter limiter(limits.perMinute);
    ScoreServer::Settings settings;
    settings.origin = commandLine.GetOrigin();
    settings.page = commandLine.GetPage().empty() ? nullptr : &page;
    settings.maxBodyBytes = limits.maxBodyBytes;
    settings.threads = pool.Workers() + limits.queue + 8;

    // The port is bound first (a low port needs root), then root is given up, then the database
    // is opened as the user that keeps it.
    ScoreServer server(settings);
    const int port = server.Bind(commandLine.GetHost(), commandLine.GetPort());
    if (port < 0) {
        std::cerr << said << "cannot listen on " << commandLine.GetHost() << ":" << commandLine.GetPort() << "\n";
        return 1;
    }
    std::string problem;
    if (!Privileges::Settle(commandLine.GetUser(), commandLine.GetAllowRoot(), problem)) {
        std::cerr << said << problem << "\n";
        return 1;
    }
    const std::string database =
        commandLine.GetDatabase().empty() ? StoreOpener::DefaultDatabase() : commandLine.GetDatabase();
    if (database.empty()) {
        std::cerr << said << "no home folder for the default database: give --database sqlite:PATH\n";
        return 1;
    }
    std::unique_ptr<ScoreStore> store;
    try {
        store = StoreOpener::Open(database);
    } catch (const ScoreStore::Failure& failure) {
        std::cerr << said << failure.what() << "\n";
        return 1;
    }
    ScoreApi api(*store, pool, limiter, limits);

    std::thread quitter([&server, &quitSignals] {
        int signal = 0;
        sigwait(&quitSignals, &signal);
        server.Stop();
    });
    const std::string shownHost = commandLine.GetHost().find(':') != std::string::npos
                                      ? "[" + commandLine.GetHost() + "]"
                                      : commandLine.GetHost();
    std::cout << "listening on http://" << shownHost << ":" << port << "/ with the scores in "
              << StoreOpener::Shown(database) << ", checking " << pool.Workers() << " games at once" << std::endl;
    const bool served = server.Run(api);
    // Ended by a quit signal: the quitter has returned. Ended otherwise: wake it to return.
    pthread_kill(quitter.native_handle(), SIGTERM);
    quitter.join();
    if (!served) {
        std::cerr << said << "stopped serving: cannot listen\n";
        return 1;
    }
    return 0;
}
