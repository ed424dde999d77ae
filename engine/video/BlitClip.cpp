// SDL 1.2's clipping of a blit, for the engine's own blits and the browser's SDL alike.
#include "engine/video/BlitClip.h"

#include <algorithm>

// Works in plain ints, cutting first to the picture and then to the target's clip rectangle, and
// writes `from` back only when something is left; toX and toY may have moved even when it returns
// false.
bool BlitClip::Clip(const SDL_Surface& picture, const SDL_Surface& target, SDL_Rect& from, int& toX, int& toY) {
    int x = from.x;
    int y = from.y;
    int w = from.w;
    int h = from.h;
    if (x < 0) {
        // x is negative here: from.x -3 with width 10 leaves w 7 and moves toX right by 3.
        w += x;
        toX -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        toY -= y;
        y = 0;
    }
    w = std::min(w, picture.w - x);
    h = std::min(h, picture.h - y);
    const SDL_Rect& clip = target.clip_rect;
    if (toX < clip.x) {
        w -= clip.x - toX;
        x += clip.x - toX;
        toX = clip.x;
    }
    if (toY < clip.y) {
        h -= clip.y - toY;
        y += clip.y - toY;
        toY = clip.y;
    }
    w = std::min(w, clip.x + clip.w - toX);
    h = std::min(h, clip.y + clip.h - toY);
    if (w <= 0 || h <= 0)
        return false;
    from = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    return true;
}
