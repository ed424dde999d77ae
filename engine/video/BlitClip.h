// SDL 1.2's clipping of a blit, for the engine's own blits and the browser's SDL alike.
#pragma once

#include <SDL.h>

class BlitClip {
public:
    // Clips `from` (a rectangle of `picture`) to the picture, then the destination point
    // (`toX`, `toY`) on `target` to the target's clip rectangle, each cut moving the other along,
    // as SDL_BlitSurface does. Returns false, leaving the arguments in any state, when nothing is
    // left to copy.
    static bool Clip(const SDL_Surface& picture, const SDL_Surface& target, SDL_Rect& from, int& toX, int& toY);
};
