// Counting held keys in steps and saying when each presses again.
#include "engine/input/KeyRepeat.h"

std::vector<int> KeyRepeat::Step(const std::vector<int>& keys, const std::function<bool(int)>& held) {
    std::vector<int> again;
    for (const int key : keys) {
        if (!held(key)) {
            heldFor.erase(key);
            continue;
        }
        const int steps = ++heldFor[key];
        if (steps >= DelaySteps && (steps - DelaySteps) % IntervalSteps == 0)
            again.push_back(key);
    }
    return again;
}
