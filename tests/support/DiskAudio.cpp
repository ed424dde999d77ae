// Readings of the file SDL's disk audio driver writes (built with the build's optimisation: a
// reading walks seconds of samples one by one).
#include "DiskAudio.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

std::vector<int16_t> DiskAudio::Samples(size_t from, size_t to) const {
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

int DiskAudio::Peak(const std::vector<int16_t>& samples, int channel) {
    int peak = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        if (channel < 0 || static_cast<int>(i % 2) == channel)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}
