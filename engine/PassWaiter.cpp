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

PassWaiter::Clock::time_point PassWaiter::TickStart(int tick) {
    if (!calibrated) {
        // Watch the count turn over once (at most a millisecond, once per run).
        const int start = Ticks();
        int now = start;
        while (now == start)
            now = Ticks();
        referenceTime = Clock::now();
        referenceTick = now;
        calibrated = true;
    }
    return referenceTime + std::chrono::milliseconds(tick - referenceTick);
}

void PassWaiter::Wait(int dueTick) {
    if (SDL_PollEvent(nullptr) != 0)
        return;
    if (dueTick == NoStepDue) {
        SDL_Delay(PollIntervalMs);
        return;
    }
    const int remaining = dueTick - Ticks();
    if (remaining <= 0)
        return;
    if (remaining > PollIntervalMs) {
        SDL_Delay(PollIntervalMs);
        return;
    }
    std::this_thread::sleep_until(TickStart(dueTick) + WakeMargin);
    // Should the two clocks ever disagree, wait the rest in small slices.
    while (Ticks() < dueTick)
        std::this_thread::sleep_for(WakeMargin);
}
