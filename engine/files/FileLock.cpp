// Advisory locking of a file that other processes may replace while this one waits for it.
#include "engine/files/FileLock.h"

#include "engine/files/SafeFileWriter.h"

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

// Takes the lock of the open file or folder, polling until `deadline`. False, with errno set
// (EWOULDBLOCK when the wait ran out), when it was not had.
bool Acquire(int descriptor, Clock::time_point deadline) {
    // Short pauses first: a cooperating holder keeps the lock for one save, a few milliseconds.
    std::chrono::nanoseconds pause = std::chrono::microseconds(500);
    const std::chrono::nanoseconds longestPause = std::chrono::milliseconds(20);
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || Clock::now() >= deadline)
            return false;
        const int error = errno;
        Pause(std::min<std::chrono::nanoseconds>(pause, deadline - Clock::now()));
        pause = std::min(pause * 2, longestPause);
        errno = error;
    }
}

}  // namespace

FileLock::FileLock(const std::string& path, int waitMilliseconds) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(std::max(0, waitMilliseconds));
    bool folderTried = false;
    for (;;) {
        struct stat named {};
        if (stat(path.c_str(), &named) != 0) {
            Fail(errno == ENOENT ? Outcome::Missing : Outcome::Unreadable, errno);
            return;
        }
        if (!S_ISREG(named.st_mode)) {
            Fail(Outcome::Unreadable, EINVAL);
            return;
        }
        descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            Fail(errno == ENOENT ? Outcome::Missing : Outcome::Unreadable, errno);
            return;
        }
        struct stat opened {};
        if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            Fail(Outcome::Unreadable, S_ISREG(opened.st_mode) ? errno : EINVAL);
            return;
        }
        if (!folderTried) {
            folderTried = true;
            // The folder of the file (of its final target, for a link), which no save replaces.
            // Opened for reading only, so a read-only folder is locked as well; a folder this
            // process may not list leaves the file's own lock alone to guard it.
            std::string target = SafeFileWriter::FinalTarget(path);
            folder = open(SafeFileWriter::FolderOf(target.empty() ? path : target).c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
            if (folder >= 0 && !Acquire(folder, deadline)) {
                if (errno == EWOULDBLOCK) {
                    Fail(Outcome::Unavailable, errno);
                    return;
                }
                ReleaseFolder();  // no locks on folders there: the file's lock alone
            }
            folderHeld = folder >= 0;
        }
        // The file's own lock too, which earlier versions of the game take alone.
        if (!Acquire(descriptor, deadline)) {
            Fail(Outcome::Unavailable, errno);
            return;
        }
        // The path may name another file by now (a save that could not wait renamed a new one
        // over it): the lock of the old one guards nothing, so the new one is locked in its place.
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

void FileLock::Fail(Outcome failure, int failureError) {
    outcome = failure;
    error = failureError;
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
    // The folder's lock is kept when only the file's was not had: other games are still kept
    // out while this one saves without the file's lock.
    if (failure != Outcome::Unavailable || !folderHeld)
        ReleaseFolder();
}

void FileLock::ReleaseFolder() {
    if (folder >= 0) {
        if (folderHeld)
            flock(folder, LOCK_UN);
        close(folder);
    }
    folder = -1;
    folderHeld = false;
}

FileLock::~FileLock() {
    if (descriptor >= 0) {
        flock(descriptor, LOCK_UN);
        close(descriptor);
    }
    ReleaseFolder();
}
