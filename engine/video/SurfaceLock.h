// The locks the engine holds on surfaces, counted by the engine itself.
#pragma once

#include <SDL.h>

#include <map>

// SDL refuses a blit onto a locked surface, so whoever blits during a locked drawing pass must
// know whether the target is locked. SDL 1.2's `locked` field of the surface says so with the
// classic library only: sdl12-compat keeps the count inside SDL 2 and leaves that field at 0.
// Every lock the engine takes goes through here, so the count is the same with either library.
class SurfaceLock {
public:
    // SDL_LockSurface, counted when it succeeds; returns its result.
    static int Lock(SDL_Surface* surface);
    // SDL_UnlockSurface of a lock taken with Lock; a surface not locked here is left alone.
    static void Unlock(SDL_Surface* surface);
    // How many locks taken with Lock the surface holds.
    static int Count(const SDL_Surface* surface);

private:
    static std::map<const SDL_Surface*, int>& Counts();
};
