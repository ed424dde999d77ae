// An exclusive advisory lock (flock) on the regular file at a path, held for the object's lifetime.
#pragma once

#include <string>

// Cooperating processes that take this lock before they read, change and write a file do so one
// at a time. The lock is on the file itself, so every path to it (symbolic or hard links) shares
// one lock and no lock file is ever left beside it. Writers that replace the file by renaming a
// new one over it must do so while holding the lock: a waiter that then gets the lock of the old,
// unlinked file sees that the path names another file now, and locks that one instead.
//
// The lock is advisory: it keeps out only processes that take it too. Anyone who may read the
// file can take it, so waiting is bounded: a holder that never lets go costs `waitMilliseconds`,
// then the caller decides what to do without the lock.
class FileLock {
public:
    enum class Outcome {
        Locked,       // held until destruction; Descriptor() is the file, open for reading
        Missing,      // nothing is at the path (ENOENT), so there is nothing to lock
        Unreadable,   // something is there that cannot be opened for reading, or that is not a
                      // regular file (a folder, pipe, device, socket); see Error()
        Unavailable,  // the file is fine but its lock was not had: held by another process for
                      // the whole wait, or not supported where the file is; see Error()
    };

    // Follows symbolic links. Polls for the lock (never blocks in the kernel) for at most
    // `waitMilliseconds` in all, 0 meaning a single try.
    FileLock(const std::string& path, int waitMilliseconds);
    ~FileLock();  // releases the lock and closes the file
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Outcome GetOutcome() const { return outcome; }
    bool IsLocked() const { return outcome == Outcome::Locked; }
    // The locked file, open read-only with its offset at 0; -1 unless locked. Owned by the lock.
    int Descriptor() const { return descriptor; }
    // errno of the failure: EWOULDBLOCK when the wait ran out, EINVAL for something that is not a
    // regular file; 0 when locked.
    int Error() const { return error; }

private:
    Outcome outcome = Outcome::Unavailable;
    int descriptor = -1;
    int error = 0;
};
