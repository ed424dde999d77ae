// Advisory locking of a file that other processes may replace while this one waits for it.
#include "engine/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void Pause(std::chrono::nanoseconds length) {
    timespec rest{static_cast<time_t>(length.count() / 1000000000),
                  static_cast<long>(length.count() % 1000000000)};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

}  // namespace

FileLock::FileLock(const std::string& path, int waitMilliseconds) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(std::max(0, waitMilliseconds));
    // Short pauses first: a cooperating holder keeps the lock for one save, a few milliseconds.
    std::chrono::nanoseconds pause = std::chrono::microseconds(500);
    const std::chrono::nanoseconds longestPause = std::chrono::milliseconds(20);
    for (;;) {
        struct stat named {};
        if (stat(path.c_str(), &named) != 0) {
            error = errno;
            outcome = error == ENOENT ? Outcome::Missing : Outcome::Unreadable;
            return;
        }
        if (!S_ISREG(named.st_mode)) {
            error = EINVAL;
            outcome = Outcome::Unreadable;
            return;
        }
        descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            error = errno;
            outcome = error == ENOENT ? Outcome::Missing : Outcome::Unreadable;
            return;
        }
        struct stat opened {};
        if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            error = S_ISREG(opened.st_mode) ? errno : EINVAL;
            close(descriptor);
            descriptor = -1;
            outcome = Outcome::Unreadable;
            return;
        }
        bool locked = false;
        for (;;) {
            if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK || Clock::now() >= deadline) {
                error = errno;
                break;
            }
            Pause(std::min<std::chrono::nanoseconds>(pause, deadline - Clock::now()));
            pause = std::min(pause * 2, longestPause);
        }
        if (!locked) {
            close(descriptor);
            descriptor = -1;
            outcome = Outcome::Unavailable;
            return;
        }
        // The path may name another file by now (the holder renamed a new one over it): the
        // lock of the old one guards nothing, so the new one is locked in its place.
        struct stat current {};
        if (stat(path.c_str(), &current) == 0 && current.st_dev == opened.st_dev &&
            current.st_ino == opened.st_ino) {
            outcome = Outcome::Locked;
            error = 0;
            return;
        }
        close(descriptor);
        descriptor = -1;
    }
}

FileLock::~FileLock() {
    if (descriptor >= 0) {
        flock(descriptor, LOCK_UN);
        close(descriptor);
    }
}
