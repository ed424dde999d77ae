// SDL's disk audio driver, writing what the mixer plays into a file, and readings of that file.
#pragma once

#include "ScopedEnvironment.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// While it lives, audio opened by SDL goes to `file` as raw signed 16-bit stereo frames (the
// game opens 44.1 kHz stereo), written a little faster than real time.
class DiskAudio {
public:
    static constexpr size_t BytesPerSecond = 44100 * 2 * 2;

    explicit DiskAudio(std::string file) : path(std::move(file)) {
        environment.Set("SDL_AUDIODRIVER", "disk");
        environment.Set("SDL_DISKAUDIOFILE", path.c_str());
        environment.Set("SDL_DISKAUDIODELAY", "5");  // ms between 1024-frame writes (23 ms of sound)
    }

    // Bytes written so far.
    size_t Size() const {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    }

    // Waits until the file holds at least `bytes` bytes; false when that has not happened within
    // `limitMs` (the audio thread must have stopped).
    bool WaitForSize(size_t bytes, int limitMs = 30000) const {
        for (int waited = 0; Size() < bytes; waited += 5) {
            if (waited >= limitMs)
                return false;
            ::usleep(5000);
        }
        return true;
    }

    // The samples from byte `from` (rounded down to a whole frame) up to byte `to`, left and
    // right interleaved.
    std::vector<int16_t> Samples(size_t from, size_t to) const;

    // The largest magnitude among the samples of one channel (0 left, 1 right) or of both (-1).
    static int Peak(const std::vector<int16_t>& samples, int channel = -1);

    const std::string& Path() const { return path; }

private:
    std::string path;
    ScopedEnvironment environment;
};
