// The soft limiter of the mixed stream: the headroom given back and peaks bent under the ceiling.
#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

MixLimiter::MixLimiter(int frequency) {
    // After ReleaseMs the reduction has faded to 1/e of what it was.
    const double frames = ReleaseMs / 1000.0 * std::max(1, frequency);
    releaseFactor = std::exp(-1.0 / frames);
}

double MixLimiter::Curve(double level) {
    if (level <= Knee)
        return level;
    const double room = Ceiling - Knee;
    return Knee + room * std::tanh((level - Knee) / room);
}

void MixLimiter::Process(int16_t* samples, size_t count) {
    for (size_t i = 0; i + 1 < count; i += 2) {
        const double left = static_cast<double>(samples[i]) * MixGain;
        const double right = static_cast<double>(samples[i + 1]) * MixGain;
        const double level = std::max(std::fabs(left), std::fabs(right));
        const double wanted = level > Knee ? Curve(level) / level : 1.0;
        // Down at once, back up slowly.
        reduction = wanted < reduction ? wanted : wanted - (wanted - reduction) * releaseFactor;
        const auto limited = [this](double value) {
            const double out = std::clamp(value * reduction, -static_cast<double>(Ceiling), static_cast<double>(Ceiling));
            return static_cast<int16_t>(std::lround(out));
        };
        samples[i] = limited(left);
        samples[i + 1] = limited(right);
    }
}
