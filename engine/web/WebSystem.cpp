// What the browser's C library lacks that the engine's files use: random bytes and renameat2.
#include <cerrno>
#include <cstddef>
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

int renameat2(int /*oldFolder*/, const char* /*oldPath*/, int /*newFolder*/, const char* /*newPath*/,
              unsigned int /*flags*/) {
    // Unsupported, as on a file system without it: callers then rename plainly. The page's
    // files are written by this page alone (see WebStorage), so nothing can appear in between.
    errno = ENOSYS;
    return -1;
}

}  // extern "C"
