// Counting the engine's surface locks.
#include "engine/video/SurfaceLock.h"

// Built on the first call, so a lock taken while other static objects are still being constructed
// finds the map ready.
std::map<const SDL_Surface*, int>& SurfaceLock::Counts() {
    static std::map<const SDL_Surface*, int> counts;
    return counts;
}

int SurfaceLock::Lock(SDL_Surface* surface) {
    const int result = SDL_LockSurface(surface);
    if (result == 0)
        ++Counts()[surface];
    return result;
}

void SurfaceLock::Unlock(SDL_Surface* surface) {
    auto held = Counts().find(surface);
    if (held == Counts().end())
        return;
    SDL_UnlockSurface(surface);
    // Dropping the entry at zero keeps only surfaces locked now, which Count relies on.
    if (--held->second == 0)
        Counts().erase(held);
}

int SurfaceLock::Count(const SDL_Surface* surface) {
    const auto held = Counts().find(surface);
    return held == Counts().end() ? 0 : held->second;
}
