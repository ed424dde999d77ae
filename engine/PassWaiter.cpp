// The main loop's sleep: coarse waits with SDL_Delay, the last stretch to a step aligned to SDL's ticks.
#include "engine/PassWaiter.h"

#include <SDL.h>

#include <thread>

namespace {

int Ticks() {
    return static_cast<int>(SDL_GetTicks());
}

constexpr auto WakeMargin = std::chrono::microseconds(50);  // after the tick starts

}  // namespace

void PassWaiter::Observe(int tick, Clock::time_point time) {
    const Clock::time_point zero = time - std::chrono::milliseconds(tick);
    if (!calibrated || zero < tickZero)
        tickZero = zero;
    calibrated = true;
}

PassWaiter::Clock::time_point PassWaiter::TickStart(int tick) {
    return tickZero + std::chrono::milliseconds(tick);
}

void PassWaiter::Wait(int dueTick) {
    // Events that came while the pass ran (looked at without asking the window system again).
    SDL_Event waiting;
    if (SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0)
        return;
    if (dueTick == NoStepDue) {
        SDL_Delay(PollIntervalMs);
        return;
    }
    if (!calibrated) {
        // Watch the count turn over once (at most a millisecond, once per run).
        const int start = Ticks();
        int turned = start;
        while (turned == start)
            turned = Ticks();
        Observe(turned, Clock::now());
    }
    const int now = Ticks();
    Observe(now, Clock::now());
    const int remaining = dueTick - now;
    if (remaining <= 0)
        return;
    if (remaining > PollIntervalMs) {
        SDL_Delay(PollIntervalMs);
        return;
    }
    std::this_thread::sleep_until(TickStart(dueTick) + WakeMargin);
    // Should the estimate be early, wait the rest in small slices.
    for (int tick = Ticks(); tick < dueTick; tick = Ticks()) {
        Observe(tick, Clock::now());
        std::this_thread::sleep_for(WakeMargin);
    }
}
