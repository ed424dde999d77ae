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
    std::vector<int16_t> Samples(size_t from, size_t to) const {
        from -= from % 4;
        std::vector<int16_t> samples;
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<char> bytes(to > from ? to - from : 0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const size_t got = static_cast<size_t>(in.gcount());
        for (size_t i = 0; i + 1 < got; i += 2)
            samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                   (static_cast<uint8_t>(bytes[i + 1]) << 8)));
        return samples;
    }

    // The largest magnitude among the samples of one channel (0 left, 1 right) or of both (-1).
    static int Peak(const std::vector<int16_t>& samples, int channel = -1) {
        int peak = 0;
        for (size_t i = 0; i < samples.size(); ++i)
            if (channel < 0 || static_cast<int>(i % 2) == channel)
                peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }

    const std::string& Path() const { return path; }

private:
    std::string path;
    ScopedEnvironment environment;
};
