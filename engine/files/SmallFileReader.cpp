// Bounded, non-blocking reading of small regular files.
#include "engine/files/SmallFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

SmallFileReader::Result Failure(int error) {
    SmallFileReader::Result result;
    result.outcome = error == ENOENT ? SmallFileReader::Outcome::Missing
                                     : SmallFileReader::Outcome::Failed;
    result.error = error;
    return result;
}

}  // namespace

SmallFileReader::Result SmallFileReader::Read(const std::string& path, size_t limit) {
    // Looked at before it is opened, so that no device is ever opened (opening some has effects).
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Failure(errno);
    if (!S_ISREG(info.st_mode))
        return Failure(EINVAL);
    // Non-blocking: should a pipe have taken the file's place since, opening it does not wait
    // for a writer; ReadOpen then refuses it.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return Failure(errno);
    Result result = ReadOpen(descriptor, limit);
    close(descriptor);
    return result;
}

SmallFileReader::Result SmallFileReader::ReadOpen(int descriptor, size_t limit) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return Failure(errno);
    if (!S_ISREG(info.st_mode))
        return Failure(EINVAL);
    Result result;
    char chunk[4096];
    while (result.bytes.size() <= limit) {
        // One byte more than the bound is asked for, to know whether the file goes on past it.
        const size_t wanted = std::min(sizeof chunk, limit + 1 - result.bytes.size());
        const ssize_t n = pread(descriptor, chunk, wanted, static_cast<off_t>(result.bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure(errno);
        if (n == 0)
            break;
        result.bytes.append(chunk, static_cast<size_t>(n));
    }
    if (result.bytes.size() > limit) {
        result.bytes.resize(limit);
        result.cut = true;
    }
    result.outcome = Outcome::Read;
    return result;
}
