// Standard output sent to standard error for a while, at the descriptors' level.
#include "engine/platform/OutputToErrors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

OutputToErrors::OutputToErrors() {
    std::cout.flush();
    std::fflush(stdout);
    savedOutput = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (savedOutput >= 0 && dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        close(savedOutput);
        savedOutput = -1;
    }
}

OutputToErrors::~OutputToErrors() {
    if (savedOutput < 0)
        return;
    std::cout.flush();
    std::fflush(stdout);
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
}
