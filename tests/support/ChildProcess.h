// Runs test code or a program in a child: with a watchdog, its environment and output set, optionally as `nobody`.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A child process is the way to run code that may hang (the watchdog ends it), that must run
// with a user's permissions (root passes every permission check, and the test command runs as
// root), or that must really be another process (locks, concurrent saves). The child shares
// everything the parent had at the fork, the working directory included, and ends with _exit so
// that nothing of the test framework runs twice.
namespace childprocess {

// Exit statuses of the child that are not the body's or the program's.
constexpr int CannotDrop = 77;    // dropping to `nobody` was refused
constexpr int CannotSetUp = 78;   // the output could not be connected, or the folder entered
constexpr int CannotExec = 79;    // the program could not be run

struct Outcome {
    bool exited = false;      // ended by _exit; otherwise killed by a signal
    int status = -1;          // exit status when exited, the signal's number otherwise
    std::string output;       // everything the child wrote to standard output
    bool TimedOut() const { return !exited && status == SIGALRM; }
};

// Whether the tests run with root's powers, so that permission checks need another user.
inline bool IsRoot() {
    return geteuid() == 0;
}

// Runs `body` in a child whose standard output goes to `Outcome::output`; its result is the exit
// status. A child still running after `watchdogSeconds` is ended by SIGALRM. With `asNobody`,
// a root process first drops to the user `nobody` (its group, no other groups); a child that
// cannot ends with CannotDrop. Without root's powers the child runs as the current user.
inline Outcome Run(const std::function<int()>& body, bool asNobody, unsigned watchdogSeconds = 60) {
    Outcome outcome;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return outcome;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return outcome;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        if (dup2(pipeEnds[1], STDOUT_FILENO) < 0)
            _exit(CannotSetUp);
        close(pipeEnds[1]);
        if (asNobody && IsRoot()) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
                setuid(nobody->pw_uid) != 0 || geteuid() == 0)
                _exit(CannotDrop);
        }
        alarm(watchdogSeconds);
        const int status = body();
        std::fflush(stdout);
        _exit(status);
    }
    close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            outcome.output.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
}

// Starts `body` in a child without waiting for it: for a child that must run beside the test
// (holding a lock, saving while it is killed). The child ends with the body's result, or by
// SIGALRM after `watchdogSeconds` (0: never). Returns its process id, or -1 when it could not be
// forked; wait for it with WaitFor.
inline pid_t Fork(const std::function<int()>& body, unsigned watchdogSeconds = 60) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child != 0)
        return child < 0 ? -1 : child;
    if (watchdogSeconds > 0)
        alarm(watchdogSeconds);
    const int status = body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

// A program to run as a child: its command line, where it runs and what it is given.
struct Program {
    std::vector<std::string> command;      // the program (a path, else looked up in PATH), then its arguments
    std::string folder;                    // its working folder; "" for the test's own
    std::vector<std::string> environment;  // changes, in order: "NAME=value" sets, a bare "NAME" removes
    std::string out;                       // the file its standard output goes to (made or emptied); "" the test's
    std::string err;                       // the same for standard error; the name of `out` shares that file
    unsigned watchdogSeconds = 0;          // when not 0, SIGALRM ends it after so long (kept across exec)
};

// Starts the program without waiting for it. Returns its process id, or -1 when it could not be
// forked. The output files are opened before the working folder is entered, so relative names
// are the test's. A child that cannot set itself up ends with CannotSetUp, one whose program
// cannot be run with CannotExec. Whoever starts a program waits for it (WaitFor), and keeps a
// ProgramGuard on it in case a failed check leaves the test early.
inline pid_t Start(const Program& program) {
    if (program.command.empty())
        return -1;
    std::vector<char*> argv;
    for (const std::string& argument : program.command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child != 0)
        return child < 0 ? -1 : child;
    const auto redirect = [](const std::string& file, int target) {
        if (file.empty())
            return true;
        const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return opened >= 0 && dup2(opened, target) >= 0 && close(opened) == 0;
    };
    const bool shared = !program.err.empty() && program.err == program.out;
    if (!redirect(program.out, STDOUT_FILENO) ||
        !(shared ? dup2(STDOUT_FILENO, STDERR_FILENO) >= 0 : redirect(program.err, STDERR_FILENO)) ||
        (!program.folder.empty() && chdir(program.folder.c_str()) != 0))
        _exit(CannotSetUp);
    for (const std::string& change : program.environment) {
        const size_t equals = change.find('=');
        if (equals == std::string::npos)
            unsetenv(change.c_str());
        else
            setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
    if (program.watchdogSeconds > 0)
        alarm(program.watchdogSeconds);
    execvp(argv[0], argv.data());
    _exit(CannotExec);
}

// Waits up to `limitMs` for the child to end and reaps it; one still running then is killed
// (SIGKILL) and reaped, and counts as not exited. A negative limit waits as long as it takes.
inline Outcome WaitFor(pid_t child, int limitMs) {
    Outcome outcome;
    if (child <= 0)
        return outcome;
    int status = 0;
    pid_t ended = 0;
    if (limitMs < 0) {
        while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
    } else {
        for (int waited = 0; (ended = waitpid(child, &status, WNOHANG)) == 0 && waited < limitMs; waited += 10)
            usleep(10000);
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            outcome.status = SIGKILL;
            return outcome;
        }
    }
    if (ended != child)
        return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
}

// The user id and group id of `nobody`, or false when there is no such user.
inline bool NobodyIds(uid_t& user, gid_t& group) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr)
        return false;
    user = nobody->pw_uid;
    group = nobody->pw_gid;
    return true;
}

}  // namespace childprocess
