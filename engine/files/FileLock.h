// An exclusive advisory lock (flock) on the regular file at a path and its folder, held for the object's lifetime.
#pragma once

#include <string>

// Cooperating processes that take this lock before they read, change and write a file do so one
// at a time. Two locks are taken, in this order: the lock of the folder that holds the file (its
// final target's folder, for a link), and the lock of the file itself. The folder's lock is what
// guards the file: no save ever replaces the folder, so the lock goes on guarding the file when a
// save renames a new file over it, even one that could not wait for the lock; the folder is
// opened for reading only, so it is locked in a read-only folder too, and no lock file is ever
// left beside the file. The file's own lock keeps out earlier versions of the game, which take it
// alone; every path to the file (symbolic or hard links) shares it. A waiter that gets the file's
// lock after a save renamed a new file over it sees that the path names another file now, and
// locks that one instead. Where folders cannot be opened or locked (a folder this process may not
// list, a file system without locks on folders), the file's lock alone guards the file.
//
// The locks are advisory: they keep out only processes that take them too. Anyone who may read
// the file can take them, so waiting is bounded: a holder that never lets go costs
// `waitMilliseconds`, then the caller decides what to do without the lock. When only the file's
// lock was not had, the folder's stays held until destruction, so other games still wait.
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
    // Ends a failed attempt: closes the file and, but for a folder locked before the file's
    // lock ran out, the folder.
    void Fail(Outcome failure, int failureError);
    void ReleaseFolder();

    Outcome outcome = Outcome::Unavailable;
    int descriptor = -1;  // the file, open for reading
    int folder = -1;      // the file's folder, open for reading; -1 when not opened
    bool folderHeld = false;  // `folder` is locked by this object
    int error = 0;
};
