// Measures one 16-bit PCM WAV file (a decoded game sound) and judges it: format, peak, RMS, DC,
// clean edges for a one-shot effect, a continuous join for a loop.
//
//   soundmeter FILE.wav [--rms MIN MAX] [--effect | --loop] [--frames-of REF.wav]
//
// Always required: 44100 Hz, 2 channels, at least 10 ms, peak at most -1 dBFS, DC at most -40 dBFS
// per channel. --rms: RMS (both channels, whole file) within MIN and MAX dBFS. --effect: the first
// and last frame at most -40 dBFS (the Vorbis codec leaves a little noise there), the first 0.5 ms
// at most -20 dBFS (a fade-in, not a sound that starts at full level), the last 2 ms at most
// -40 dBFS. --loop: the step from the last frame to the first is at most three times the RMS of the
// steps within 1024 frames either side of the join (plus 2 steps of rounding), as for nearly any
// step of a smooth signal; a join that cuts a wave anywhere but where it came from steps further. --frames-of: exactly as
// many frames as REF.wav. Full scale is 32768.
// Prints one line of figures; exit status 0 when every check passes, otherwise 1 with one
// "FAIL FILE: reason" line per failed check (2 on a usage error or an unreadable file).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kFullScale = 32768.0;

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

std::uint32_t readLittleEndian(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// Reads a RIFF WAVE file holding 16-bit PCM. Chunk lengths are checked against the file's size; a
// data chunk longer than the file (as some streaming writers leave it) is cut to what is there.
// Returns false with a reason when the file is not such a WAV.
bool readWav(const std::string& path, Pcm& pcm, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot be read";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        reason = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const std::size_t size = readLittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        const std::size_t available = std::min(size, bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16) {
                reason = "format chunk too short";
                return false;
            }
            const std::uint32_t tag = readLittleEndian(bytes, body, 2);
            pcm.channels = static_cast<int>(readLittleEndian(bytes, body + 2, 2));
            pcm.rate = static_cast<int>(readLittleEndian(bytes, body + 4, 4));
            const std::uint32_t bits = readLittleEndian(bytes, body + 14, 2);
            if ((tag != 1 && tag != 0xFFFE) || bits != 16 || pcm.channels < 1) {
                reason = "not 16-bit PCM";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                reason = "data before format";
                return false;
            }
            const std::size_t frameBytes = 2 * static_cast<std::size_t>(pcm.channels);
            const std::size_t count = available / frameBytes * static_cast<std::size_t>(pcm.channels);
            pcm.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                pcm.samples[i] = static_cast<std::int16_t>(readLittleEndian(bytes, body + 2 * i, 2));
            }
            return true;
        }
        if (size > bytes.size() - body) {
            break;
        }
        at = body + size + (size % 2);
    }
    reason = "no data chunk";
    return false;
}

double toDb(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -200.0; }

// Largest absolute sample in frames [first, last) over all channels, as a fraction of full scale.
double peakOf(const Pcm& pcm, std::size_t first, std::size_t last) {
    int peak = 0;
    const auto channels = static_cast<std::size_t>(pcm.channels);
    for (std::size_t i = first * channels; i < last * channels; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[i])));
    }
    return peak / kFullScale;
}

struct Verdict {
    std::string file;
    std::vector<std::string> failures;
    void require(bool ok, const std::string& what) {
        if (!ok) {
            failures.push_back(what);
        }
    }
};

std::string fixed(double value, int decimals = 2) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: soundmeter FILE.wav [--rms MIN MAX] [--effect | --loop] [--frames-of REF.wav]\n";
        return 2;
    }
    const std::string path = argv[1];
    bool checkRms = false;
    double rmsMin = 0.0;
    double rmsMax = 0.0;
    bool effect = false;
    bool loop = false;
    std::string reference;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--rms" && i + 2 < argc) {
            checkRms = true;
            rmsMin = std::atof(argv[++i]);
            rmsMax = std::atof(argv[++i]);
        } else if (option == "--effect") {
            effect = true;
        } else if (option == "--loop") {
            loop = true;
        } else if (option == "--frames-of" && i + 1 < argc) {
            reference = argv[++i];
        } else {
            std::cerr << "soundmeter: unknown option " << option << "\n";
            return 2;
        }
    }

    Pcm pcm;
    std::string reason;
    if (!readWav(path, pcm, reason)) {
        std::cout << "FAIL " << path << ": " << reason << "\n";
        return 2;
    }
    Verdict verdict{path, {}};
    verdict.require(pcm.rate == 44100, "sample rate " + std::to_string(pcm.rate) + ", not 44100");
    verdict.require(pcm.channels == 2, std::to_string(pcm.channels) + " channels, not 2");
    const std::size_t frames = pcm.frames();
    const std::size_t minimum = 441;  // 10 ms
    if (pcm.channels != 2 || frames < minimum) {
        verdict.require(frames >= minimum, "shorter than 10 ms");
        for (const std::string& failure : verdict.failures) {
            std::cout << "FAIL " << path << ": " << failure << "\n";
        }
        return 1;
    }

    double sumSquares = 0.0;
    double sums[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        const double value = pcm.samples[i] / kFullScale;
        sumSquares += value * value;
        sums[i % 2] += value;
    }
    const double peakDb = toDb(peakOf(pcm, 0, frames));
    const double rmsDb = toDb(std::sqrt(sumSquares / static_cast<double>(pcm.samples.size())));
    const double dcDb = toDb(std::max(std::fabs(sums[0]), std::fabs(sums[1])) / static_cast<double>(frames));
    std::ostringstream figures;
    figures << path << ": " << frames << " frames, " << fixed(static_cast<double>(frames) / pcm.rate, 3)
            << " s, peak " << fixed(peakDb) << " dBFS, RMS " << fixed(rmsDb) << " dBFS, DC "
            << fixed(dcDb, 1) << " dBFS";
    verdict.require(peakDb <= -1.0, "peak " + fixed(peakDb) + " dBFS above -1 dBFS");
    verdict.require(dcDb <= -40.0, "DC " + fixed(dcDb, 1) + " dBFS above -40 dBFS");
    if (checkRms) {
        verdict.require(rmsDb >= rmsMin && rmsDb <= rmsMax,
                        "RMS " + fixed(rmsDb) + " dBFS outside " + fixed(rmsMin, 1) + " to " + fixed(rmsMax, 1));
    }

    if (effect) {
        const std::size_t headFrames = 22;  // 0.5 ms
        const std::size_t tailFrames = 88;  // 2 ms
        const double firstDb = toDb(peakOf(pcm, 0, 1));
        const double lastDb = toDb(peakOf(pcm, frames - 1, frames));
        const double headDb = toDb(peakOf(pcm, 0, headFrames));
        const double tailDb = toDb(peakOf(pcm, frames - tailFrames, frames));
        figures << ", first 0.5 ms " << fixed(headDb, 1) << " dBFS, last 2 ms " << fixed(tailDb, 1) << " dBFS";
        verdict.require(firstDb <= -40.0, "first frame " + fixed(firstDb, 1) + " dBFS above -40 dBFS");
        verdict.require(lastDb <= -40.0, "last frame " + fixed(lastDb, 1) + " dBFS above -40 dBFS");
        verdict.require(headDb <= -20.0, "first 0.5 ms peak " + fixed(headDb, 1) + " dBFS above -20 dBFS");
        verdict.require(tailDb <= -40.0, "last 2 ms peak " + fixed(tailDb, 1) + " dBFS above -40 dBFS");
    }

    if (loop) {
        const std::size_t window = std::min<std::size_t>(1024, frames / 2 - 1);
        double worst = 0.0;  // the join's step over the allowed step, worst channel
        for (std::size_t channel = 0; channel < 2; ++channel) {
            const auto at = [&pcm, channel](std::size_t frame) {
                return static_cast<double>(pcm.samples[2 * frame + channel]);
            };
            const double join = std::fabs(at(0) - at(frames - 1));
            double squares = 0.0;
            for (std::size_t i = 0; i < window; ++i) {
                const double after = at(i + 1) - at(i);
                const double before = at(frames - 1 - i) - at(frames - 2 - i);
                squares += after * after + before * before;
            }
            const double typical = std::sqrt(squares / (2.0 * static_cast<double>(window)));
            const double allowed = 3.0 * typical + 2.0;
            worst = std::max(worst, join / allowed);
            verdict.require(join <= allowed, "loop join on channel " + std::to_string(channel) + " steps " +
                                                 fixed(join, 0) + ", the steps beside it " + fixed(typical, 1) +
                                                 " (RMS)");
        }
        figures << ", loop join " << fixed(worst) << " of the allowed step";
    }

    if (!reference.empty()) {
        Pcm ref;
        if (!readWav(reference, ref, reason)) {
            verdict.require(false, "reference " + reference + ": " + reason);
        } else {
            verdict.require(ref.frames() == frames, std::to_string(frames) + " frames, but " + reference +
                                                        " has " + std::to_string(ref.frames()));
        }
    }

    std::cout << figures.str() << "\n";
    for (const std::string& failure : verdict.failures) {
        std::cout << "FAIL " << path << ": " << failure << "\n";
    }
    return verdict.failures.empty() ? 0 : 1;
}
