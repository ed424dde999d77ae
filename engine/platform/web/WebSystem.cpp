// What the browser's C library lacks or does otherwise that the engine's files use: random bytes,
// hard links and a rename that never replaces.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <unistd.h>

extern "C" {

ssize_t getrandom(void* buffer, size_t length, unsigned int /*flags*/) {
    // getentropy takes at most 256 bytes at a time.
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (size_t done = 0; done < length;) {
        const size_t part = length - done < 256 ? length - done : 256;
        if (getentropy(bytes + done, part) != 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += part;
    }
    return static_cast<ssize_t>(length);
}

// The page's file system has no hard links; its library says so with EMLINK, which reads as a
// full file rather than a missing feature. EPERM is what file systems without them say.
int link(const char* /*existing*/, const char* /*added*/) {
    errno = EPERM;
    return -1;
}

// The page's files are changed by this page's one thread alone: nothing can come between the
// look and the rename.
int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath, unsigned int flags) {
    if (oldFolder != AT_FDCWD || newFolder != AT_FDCWD || (flags & ~1u) != 0) {
        errno = EINVAL;
        return -1;
    }
    struct stat existing {};
    if ((flags & 1u) != 0 && lstat(newPath, &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(oldPath, newPath);
}

}  // extern "C"
