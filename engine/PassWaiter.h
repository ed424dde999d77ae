// Puts the main loop to sleep between passes until a step is due or an event may be waiting.
#pragma once

#include <chrono>
#include <climits>

// The loop's only sleep, on SDL's tick count. A wait never outlasts PollIntervalMs, so that a key
// is read within a few milliseconds whatever the state; a wait for a step that is due within the
// interval ends just after SDL's tick count reaches it, so that steps are not made late by the
// sleep (SDL_Delay's whole milliseconds alone would make every third step a millisecond late).
class PassWaiter {
public:
    static constexpr int PollIntervalMs = 5;
    static constexpr int NoStepDue = INT_MIN;  // only an event can bring work (a paused game)

    // Returns at once when an event is waiting or the tick is already reached. Otherwise sleeps
    // until SDL's tick count reaches `dueTick`, or for PollIntervalMs when that is further away
    // (or for NoStepDue).
    void Wait(int dueTick);

private:
    using Clock = std::chrono::steady_clock;

    // Notes that SDL's tick count read `tick` before the steady clock read `time`: the tick then
    // began at `time - tick ms` or earlier. The earliest such moment seen is the best estimate
    // (both clocks are monotonic, so one offset holds for the whole run; a reading delayed by
    // the scheduler only gives a later one, which the next readings correct).
    void Observe(int tick, Clock::time_point time);
    // The steady-clock moment at which SDL's tick count becomes `tick`, as far as known (not
    // before it).
    Clock::time_point TickStart(int tick);

    bool calibrated = false;
    Clock::time_point tickZero{};  // when the tick count was (or would have been) 0
};
