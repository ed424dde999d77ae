// Held keys pressed again, counted in the game's steps: after a short delay, then at a steady rate.
#pragma once

#include <functional>
#include <map>
#include <vector>

// Counts, step by step, how long each of the watched keys has been held, and says which to press
// again: a key held for DelaySteps steps is pressed once more, then every IntervalSteps steps for
// as long as it stays held. Counted in steps rather than in time, so that a held key repeats the
// same in every run (a test, a slow machine). A key let go starts again from nothing.
class KeyRepeat {
public:
    static constexpr int DelaySteps = 35;     // 350 ms at the game's 10 ms steps
    static constexpr int IntervalSteps = 8;   // then 12.5 presses a second

    // One step: `held` tells whether a key is held now. Returns the keys of `keys` to press
    // again at this step, in their order.
    std::vector<int> Step(const std::vector<int>& keys, const std::function<bool(int)>& held);
    // Forgets every count: what is held now repeats only after the whole delay.
    void Reset() { heldFor.clear(); }

private:
    std::map<int, int> heldFor;  // key -> steps it has been held
};
