// Runs test code in a forked child: with a watchdog, its standard output collected, optionally as `nobody`.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

// A child process is the way to run code that may hang (the watchdog ends it), that must run
// with a user's permissions (root passes every permission check, and the test command runs as
// root), or that must really be another process (locks, concurrent saves). The child shares
// everything the parent had at the fork, the working directory included, and ends with _exit so
// that nothing of the test framework runs twice.
namespace childprocess {

// Exit statuses of the child that are not the body's.
constexpr int CannotDrop = 77;    // dropping to `nobody` was refused
constexpr int CannotSetUp = 78;   // the output pipe could not be connected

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
