// The pacer's count of passes due: one per step of real time, with a cap after a stall.
#include "engine/StepPacer.h"

#include <cmath>

int StepPacer::PassesDue(double nowMs) {
    if (!started) {
        started = true;
        originMs = nowMs;
    }
    const double elapsed = nowMs - originMs;
    // Pass k is due at originMs + k * StepMs.
    const long dueSoFar = elapsed < 0 ? 1 : static_cast<long>(std::floor(elapsed / StepMs)) + 1;
    long due = dueSoFar - passes;
    if (due <= 0)
        return 0;
    if (due > MaxPassesPerCall) {
        // The stall is skipped: the passes beyond the cap fall due later by as much.
        originMs += static_cast<double>(due - MaxPassesPerCall) * StepMs;
        due = MaxPassesPerCall;
    }
    return static_cast<int>(due);
}
