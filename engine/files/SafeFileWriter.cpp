// Crash-safe replacement of small files that keeps links, hard links, mode and group as they were.
#include "engine/files/SafeFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int MaxLinkDepth = 40;     // as the kernel's own limit for following links
constexpr int NameAttempts = 100;    // random temporary names tried before giving up
constexpr size_t RandomLetters = 6;  // in a temporary name
constexpr size_t RestoreLimit = 1 << 20;  // bytes of an old file kept to put back after a failure
constexpr const char Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes all of `bytes` at `offset`, going on after short writes and interruptions.
bool WriteAll(int descriptor, const std::string& bytes, off_t offset) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                 offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;  // a write that makes no progress would never end
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Six random letters or digits; from the kernel's generator, so that processes forked from one
// another never walk the same sequence of names.
std::string RandomLettersText() {
    unsigned char raw[RandomLetters] = {};
    if (getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
        // Without the kernel's generator: the process, the time and a counter.
        static unsigned counter = 0;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(getpid()) * 2654435761u ^
                            static_cast<std::uint64_t>(now.tv_nsec) ^ (++counter * 40503u);
        for (unsigned char& byte : raw) {
            byte = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            mix ^= mix >> 29;
        }
    }
    std::string text;
    for (unsigned char byte : raw)
        text += Alphabet[byte % (sizeof Alphabet - 1)];
    return text;
}

// A new temporary file beside `target`, created exclusively and never through a link, and locked
// (flock) for as long as it is open, which tells RemoveStaleTemporaries that it is being written.
// Returns its descriptor (open for writing) and sets `name`, or -1 with errno set.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        name = target + SafeFileWriter::TemporaryMark + RandomLettersText();
        const int descriptor =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST)
            return -1;
        if (descriptor < 0)
            continue;
        // A clean-up may take the new file for a stale one in the moment before it is locked
        // (its time stamp can lag the clock), lock it and remove it. Once the lock is ours and
        // the name still leads to the file, no clean-up can remove it any more; otherwise the
        // file is given up (a clean-up removes it, or a later one will) and another name taken.
        // Where the file system has no locks, no clean-up can lock the file either.
        if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            close(descriptor);
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return descriptor;
        close(descriptor);
    }
    errno = EEXIST;
    return -1;
}

// Flushes a folder's entries (a rename or a new name) to the disk; best effort, as not every
// file system lets a folder be opened or flushed.
void SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

// Fills a new temporary file and flushes it to the disk. False with errno set.
bool FillTemporary(int descriptor, const std::string& bytes) {
    return WriteAll(descriptor, bytes, 0) && fsync(descriptor) == 0;
}

// Gives up a temporary file: its name first, then its lock with its descriptor.
void Discard(const std::string& temporary, int descriptor) {
    unlink(temporary.c_str());
    close(descriptor);
}

SafeFileWriter::Result Done(SafeFileWriter::Outcome outcome, int error = 0) {
    SafeFileWriter::Result result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

// Rewrites the open file `writable` in place: the new bytes over the old, cut to their length,
// flushed. After a failure the old bytes, when they could be read first, are put back.
SafeFileWriter::Result WriteInPlace(const std::string& target, int writable, const std::string& bytes) {
    std::string old;
    bool haveOld = false;
    const int readable = open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (readable >= 0 && fstat(readable, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<size_t>(info.st_size) <= RestoreLimit) {
        old.resize(static_cast<size_t>(info.st_size));
        haveOld = pread(readable, &old[0], old.size(), 0) == static_cast<ssize_t>(old.size());
    }
    if (readable >= 0)
        close(readable);

    // Over the old bytes first: a file that does not grow needs no new room on a full disk.
    if (WriteAll(writable, bytes, 0) && ftruncate(writable, static_cast<off_t>(bytes.size())) == 0 &&
        fsync(writable) == 0)
        return Done(SafeFileWriter::Outcome::WrittenInPlace);
    const int error = errno;
    if (haveOld && WriteAll(writable, old, 0))
        if (ftruncate(writable, static_cast<off_t>(old.size())) == 0)
            fsync(writable);
    return Done(SafeFileWriter::Outcome::Failed, error);
}

SafeFileWriter::Result CreateNew(const std::string& target, const std::string& bytes) {
    std::string temporary;
    const int descriptor = CreateTemporary(target, 0666, temporary);  // less the umask
    if (descriptor < 0)
        return Done(SafeFileWriter::Outcome::Failed, errno);
    if (!FillTemporary(descriptor, bytes)) {
        const int error = errno;
        Discard(temporary, descriptor);
        return Done(SafeFileWriter::Outcome::Failed, error);
    }
    // A second name for the finished file, given only if the name is free.
    if (link(temporary.c_str(), target.c_str()) == 0) {
        Discard(temporary, descriptor);
        SyncFolder(SafeFileWriter::FolderOf(target));
        return Done(SafeFileWriter::Outcome::Created);
    }
    int error = errno;
    if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS) {
        // A file system without hard links: a rename that refuses to replace, and where that is
        // not supported either, a plain rename, which cannot refuse a file that appeared since
        // the look (two first saves at the very same moment may then keep only one).
        int renamed = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
        if (renamed != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP))
            renamed = rename(temporary.c_str(), target.c_str());
        if (renamed == 0) {
            close(descriptor);
            SyncFolder(SafeFileWriter::FolderOf(target));
            return Done(SafeFileWriter::Outcome::Created);
        }
        error = errno;
    }
    Discard(temporary, descriptor);
    if (error == EEXIST)
        return Done(SafeFileWriter::Outcome::AlreadyExists, EEXIST);
    return Done(SafeFileWriter::Outcome::Failed, error);
}

SafeFileWriter::Result Replace(const std::string& target, const std::string& bytes) {
    // Opening for writing is the one true test of whether the caller may write the file (mode,
    // owner, access lists, a read-only mount, an immutable flag); it changes nothing.
    const int writable = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (writable < 0)
        return Done(SafeFileWriter::Outcome::Failed, errno);
    struct stat info {};
    if (fstat(writable, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(writable);
        return Done(SafeFileWriter::Outcome::Failed, error);
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        // Write-protected by its mode: whoever made the file read-only meant it, and root, who
        // may write it anyway, is refused as every other user is.
        close(writable);
        return Done(SafeFileWriter::Outcome::Failed, EACCES);
    }
    SafeFileWriter::Result result;
    if (info.st_nlink > 1) {
        result = WriteInPlace(target, writable, bytes);  // one file under several names stays one
        close(writable);
        return result;
    }
    std::string temporary;
    const int descriptor = CreateTemporary(target, 0600, temporary);
    if (descriptor < 0) {
        const int error = errno;
        // A folder the caller may not write: the file itself is all there is to write to.
        if (error == EACCES || error == EPERM || error == EROFS)
            result = WriteInPlace(target, writable, bytes);
        else
            result = Done(SafeFileWriter::Outcome::Failed, error);
        close(writable);
        return result;
    }
    // The owner goes first: changing it clears set-id bits, which the mode then restores. Either
    // may be refused to a process that is neither root nor the owner; the group alone is then
    // tried, as an owner may give its file any of its own groups.
    if (fchown(descriptor, info.st_uid, info.st_gid) != 0)
        (void)!fchown(descriptor, static_cast<uid_t>(-1), info.st_gid);
    fchmod(descriptor, info.st_mode & 07777);
    if (!FillTemporary(descriptor, bytes)) {
        const int error = errno;
        Discard(temporary, descriptor);
        close(writable);
        return Done(SafeFileWriter::Outcome::Failed, error);
    }
    if (rename(temporary.c_str(), target.c_str()) == 0) {
        close(descriptor);
        SyncFolder(SafeFileWriter::FolderOf(target));
        close(writable);
        return Done(SafeFileWriter::Outcome::Replaced);
    }
    const int error = errno;
    Discard(temporary, descriptor);
    // A sticky folder keeps others' files from being replaced, not from being written.
    if (error == EPERM || error == EACCES)
        result = WriteInPlace(target, writable, bytes);
    else
        result = Done(SafeFileWriter::Outcome::Failed, error);
    close(writable);
    return result;
}

bool IsTemporaryName(const std::string& name, const std::string& targetName) {
    if (name == targetName + ".tmp")
        return true;
    const std::string prefix = targetName + SafeFileWriter::TemporaryMark;
    if (name.size() != prefix.size() + RandomLetters || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (std::strchr(Alphabet, name[i]) == nullptr || name[i] == '\0')
            return false;
    return true;
}

}  // namespace

std::string SafeFileWriter::FinalTarget(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth <= MaxLinkDepth; ++depth) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;  // the target, or nothing yet: the caller looks at it again
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = readlink(current.c_str(), &link[0], link.size());
        if (length < 0)
            return "";
        if (static_cast<size_t>(length) >= link.size()) {
            errno = ENAMETOOLONG;  // the link changed while it was read
            return "";
        }
        link.resize(static_cast<size_t>(length));
        if (link.empty()) {
            errno = ENOENT;
            return "";
        }
        current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
    }
    errno = ELOOP;
    return "";
}

SafeFileWriter::Result SafeFileWriter::Write(const std::string& path, const std::string& bytes,
                                             bool mayReplace) {
    const std::string target = FinalTarget(path);
    if (target.empty())
        return Done(Outcome::Failed, errno);
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0)
        return errno == ENOENT ? CreateNew(target, bytes) : Done(Outcome::Failed, errno);
    if (!mayReplace)
        return Done(Outcome::AlreadyExists, EEXIST);
    if (!S_ISREG(info.st_mode))
        return Done(Outcome::Failed, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return Replace(target, bytes);
}

SafeFileWriter::Result SafeFileWriter::Create(const std::string& path, const std::string& bytes) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0)
        return Done(Outcome::AlreadyExists, EEXIST);
    if (errno != ENOENT)
        return Done(Outcome::Failed, errno);
    return CreateNew(path, bytes);
}

void SafeFileWriter::IgnoreSizeLimitSignal() {
    signal(SIGXFSZ, SIG_IGN);
}

int SafeFileWriter::RemoveStaleTemporaries(const std::string& path, const timespec& startedAt) {
    const std::string target = FinalTarget(path);
    if (target.empty())
        return 0;
    const std::string folderPath = FolderOf(target);
    const std::string targetName = NameOf(target);
    DIR* folder = opendir(folderPath.c_str());
    if (folder == nullptr)
        return 0;
    int removed = 0;
    const int folderDescriptor = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (!IsTemporaryName(entry->d_name, targetName))
            continue;
        struct stat named {};
        if (fstatat(folderDescriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool older = named.st_mtim.tv_sec < startedAt.tv_sec ||
                           (named.st_mtim.tv_sec == startedAt.tv_sec &&
                            named.st_mtim.tv_nsec < startedAt.tv_nsec);
        if (!S_ISREG(named.st_mode) || named.st_uid != geteuid() || !older)
            continue;
        // A writer holds the lock of its temporary file until it is renamed or removed, and the
        // kernel lets go of it when the writer dies: a file whose lock is free is left over.
        const int descriptor = openat(folderDescriptor, entry->d_name,
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened {};
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &opened) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
            unlinkat(folderDescriptor, entry->d_name, 0) == 0)
            ++removed;
        close(descriptor);
    }
    closedir(folder);
    return removed;
}

std::string SafeFileWriter::FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
