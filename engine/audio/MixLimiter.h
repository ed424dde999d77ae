// The last stage of the mix: gives back the headroom the sounds are mixed with, and a soft limiter
// that keeps every sample of the sum under -1 dBFS.
#pragma once

#include <cstddef>
#include <cstdint>

// The mixer adds the sounds up at a quarter of their level (MixGain), so that even several loud
// ones together seldom reach the 16-bit limit, where the mixer would clip them. Process then
// multiplies the sum back by MixGain: the level of every sound is what its file holds, and what
// the sum would have had above the limit is bent under Ceiling instead of cut off.
//
// The limiting follows the loudest of the two speakers, so the stereo picture never moves. Up to
// Knee a level passes unchanged; above it the level is bent smoothly towards Ceiling (Curve),
// which it never passes. The gain drops at once where a peak needs it and comes back over about
// ReleaseMs, so that a loud moment is turned down as a whole instead of being distorted wave by
// wave. Everything is done on the samples handed over, without allocation or locks: it runs on
// the audio thread.
class MixLimiter {
public:
    static constexpr int MixGain = 4;           // the sounds are mixed at 1/4 of their level: 12 dB of room
    static constexpr int Ceiling = 28500;        // the largest magnitude given out: -1.2 dBFS
    static constexpr int Knee = 20000;           // -4.3 dBFS: below it nothing is changed
    static constexpr double ReleaseMs = 150.0;   // the time a reduction takes to fade to a third

    explicit MixLimiter(int frequency = 44100);

    // Brings `count` interleaved 16-bit stereo samples (left, right, left, ...) up by MixGain and
    // limits them in place. An odd last sample is left as it is.
    void Process(int16_t* samples, size_t count);

    // What a peak of `level` (a magnitude, in sample units after MixGain) is brought to: itself up
    // to Knee, then bending towards Ceiling with the same slope at Knee. Always below Ceiling.
    static double Curve(double level);

    // The gain now applied on top of MixGain: 1 while nothing is limited, lower while it is.
    double Reduction() const { return reduction; }

private:
    double releaseFactor = 0.0;  // per frame: how much of the reduction is left after one frame
    double reduction = 1.0;      // 0 < reduction <= 1
};
