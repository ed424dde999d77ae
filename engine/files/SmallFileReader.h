// Reads a small regular file whole, never blocking on anything that is not one and never past a bound.
#pragma once

#include <cstddef>
#include <string>

// For files a player or another program may have replaced with anything: a named pipe, a device,
// a socket or a folder is refused without being read (a pipe without a writer is never waited
// for), and at most `limit` bytes are read, so a huge or endless file costs no more than a small
// one. Symbolic links are followed, as any program opening the path would.
class SmallFileReader {
public:
    static constexpr size_t DefaultLimit = 64 * 1024;  // bytes
    // The bound for the game's data files (pictures, fonts, sounds, music): 24 times the largest
    // one it ships (a piece of music of 347 KB), room for richer art and longer music, while a
    // huge or endless file at a data file's name costs at most this much memory.
    static constexpr size_t DataFileLimit = 8 << 20;  // bytes

    enum class Outcome {
        Read,     // `bytes` holds the file's first `limit` bytes (all of it unless `cut`)
        Missing,  // nothing is at the path (ENOENT: no such file, or a link to nowhere)
        Failed,   // something is there but could not be read as a regular file; see `error`
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        std::string bytes;  // empty unless Read
        bool cut = false;   // Read, and the file holds more than `limit` bytes
        int error = 0;      // errno of the failure; EINVAL for something that is not a regular file
    };

    // Opens the path without blocking, checks that it is a regular file, reads it from its start.
    static Result Read(const std::string& path, size_t limit = DefaultLimit);

    // The same for a file already open for reading (for instance one held locked): reads from
    // offset 0 whatever its current offset, and leaves the descriptor open and its offset as it was.
    static Result ReadOpen(int descriptor, size_t limit = DefaultLimit);
};
