// The limiter of the mixed stream: quiet mixes brought back up exactly, loud sums bent under the
// ceiling on both speakers alike, and the reduction fading back once the loud moment has passed.
#include "engine/audio/MixLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int Frequency = 44100;
constexpr double Pi = 3.14159265358979323846;

// `frames` stereo frames of what the mixer hands over: left and right given per frame.
std::vector<int16_t> Stream(int frames, const std::function<int(int)>& left, const std::function<int(int)>& right) {
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(static_cast<int16_t>(std::clamp(left(i), -32768, 32767)));
        samples.push_back(static_cast<int16_t>(std::clamp(right(i), -32768, 32767)));
    }
    return samples;
}

std::function<int(int)> Sine(double hertz, double amplitude) {
    return [=](int i) { return static_cast<int>(std::lround(amplitude * std::sin(2.0 * Pi * hertz * i / Frequency))); };
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (const int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

}  // namespace

TEST(MixLimiter, TheCurveLeavesLevelsUnderTheKneeAloneAndBendsTheRestUnderTheCeiling) {
    double previous = 0.0;
    for (double level = 0.0; level <= 32768.0 * MixLimiter::MixGain; level += 37.0) {
        const double out = MixLimiter::Curve(level);
        if (level <= MixLimiter::Knee) {
            EXPECT_DOUBLE_EQ(out, level);
        }
        EXPECT_LE(out, MixLimiter::Ceiling) << level;
        EXPECT_GE(out, previous) << "a louder peak never comes out quieter: " << level;
        previous = out;
    }
    // No corner at the knee: just above it, the slope is still about 1.
    EXPECT_NEAR(MixLimiter::Curve(MixLimiter::Knee + 10.0) - MixLimiter::Curve(MixLimiter::Knee), 10.0, 0.01);
    // The ceiling is under -1 dBFS (32768 * 10^(-1/20) = 29204.7).
    EXPECT_LT(MixLimiter::Ceiling, 29204);
}

// Streams as the mixer hands them over (at a quarter of their level): each comes out under the
// ceiling, and a quiet one exactly MixGain times as loud.
TEST(MixLimiter, EveryStreamComesOutUnderTheCeilingAndQuietOnesExactlyBroughtBackUp) {
    struct Case {
        const char* name;
        std::function<int(int)> left;
        std::function<int(int)> right;
        bool quiet;  // never above the knee once brought back up: passes exactly
    };
    const Case cases[] = {
        {"silence", [](int) { return 0; }, [](int) { return 0; }, true},
        {"a quiet tune", Sine(440.0, 3000.0), Sine(660.0, 2500.0), true},
        {"just under the knee", Sine(220.0, MixLimiter::Knee / MixLimiter::MixGain - 1), Sine(330.0, 1000.0), true},
        {"a sound at its file's level", Sine(523.0, 29000.0 / MixLimiter::MixGain), Sine(523.0, 29000.0 / MixLimiter::MixGain), false},
        {"three loud sounds together", Sine(300.0, 24000.0), Sine(450.0, 20000.0), false},
        {"a full-scale square on one side",
         [](int i) { return (i / 50) % 2 == 0 ? 32767 : -32768; }, [](int) { return 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> in = Stream(Frequency / 2, c.left, c.right);
        std::vector<int16_t> out = in;
        MixLimiter limiter(Frequency);
        // In mixer-sized pieces, as the audio thread hands them over.
        for (size_t at = 0; at < out.size(); at += 2048)
            limiter.Process(out.data() + at, std::min<size_t>(2048, out.size() - at));
        EXPECT_LE(Peak(out), MixLimiter::Ceiling);
        if (c.quiet) {
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(out[i], in[i] * MixLimiter::MixGain) << "sample " << i;
            EXPECT_EQ(limiter.Reduction(), 1.0);
        } else {
            EXPECT_GT(Peak(out), MixLimiter::Knee) << "loud stays loud";
        }
    }
}

// A loud moment on the left turns the right down by the same factor (the picture does not move),
// and once it is over the reduction fades back: most of it within a second, never at once.
TEST(MixLimiter, BothSpeakersAreTurnedDownAlikeAndComeBackAfterTheLoudMoment) {
    MixLimiter limiter(Frequency);
    std::vector<int16_t> loud = Stream(Frequency / 10, Sine(200.0, 30000.0), Sine(200.0, 3000.0));
    limiter.Process(loud.data(), loud.size());
    const double reduced = limiter.Reduction();
    EXPECT_LT(reduced, 0.3);
    // The right speaker's peak follows the left's at a tenth of it.
    int left = 0;
    int right = 0;
    for (size_t i = loud.size() / 2; i < loud.size(); i += 2) {
        left = std::max(left, std::abs(static_cast<int>(loud[i])));
        right = std::max(right, std::abs(static_cast<int>(loud[i + 1])));
    }
    EXPECT_NEAR(static_cast<double>(right) / left, 0.1, 0.01);

    std::vector<int16_t> quiet = Stream(Frequency / 100, Sine(440.0, 1000.0), Sine(440.0, 1000.0));
    limiter.Process(quiet.data(), quiet.size());
    EXPECT_LT(limiter.Reduction(), 0.5) << "10 ms later the reduction is still mostly there";
    std::vector<int16_t> more = Stream(Frequency, Sine(440.0, 1000.0), Sine(440.0, 1000.0));
    limiter.Process(more.data(), more.size());
    EXPECT_GT(limiter.Reduction(), 0.99) << "a second later it has faded";
}
