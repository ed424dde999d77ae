// Steps at the game's own pace for a host that calls the engine once per display frame.
#pragma once

// A browser calls the page back once per display frame (16.7 ms at 60 Hz, 6.9 ms at 144 Hz, or
// nothing at all while the tab is hidden), whereas the game steps every StepMs of real time. The
// pacer says how many loop passes are due at each call, one per StepMs of real time since the
// first call, and hands out the tick time of each: a clock of its own that advances StepMs per
// pass, so that every pass steps once and the game runs at its true speed at any refresh rate.
// After a stall (a hidden tab, a slow machine) at most MaxPassesPerCall are run at once; the
// rest of the stall is skipped, and the game's clock does not see it.
class StepPacer {
public:
    static constexpr int StepMs = 10;
    static constexpr int MaxPassesPerCall = 10;  // 100 ms of game time caught up at once at most

    // The passes due at `nowMs` of real time (any monotonic clock in milliseconds), counting
    // those run since the first call; 0 to MaxPassesPerCall. The first call makes one due.
    int PassesDue(double nowMs);
    // The tick time of the next pass: 0, then StepMs more after each Passed.
    int Tick() const { return passes * StepMs; }
    // One due pass was run.
    void Passed() { ++passes; }
    // Passes run so far.
    long GetPasses() const { return passes; }

private:
    bool started = false;
    double originMs = 0;  // real time at which the pass of tick 0 was due
    int passes = 0;
};
