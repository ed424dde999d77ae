// Ends a program a test launched, if a failed check left it running.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

struct ProgramGuard {
    pid_t pid = -1;
    ~ProgramGuard() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};
