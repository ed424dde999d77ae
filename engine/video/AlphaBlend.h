// The engine's own blending of pictures with an alpha channel onto the window: a row at a time, SIMD where the CPU has it.
#pragma once

#include <SDL.h>

#include <cstdint>

// Blends pixels of a 32-bit picture whose alpha is its top byte onto a 32-bit surface without
// alpha, eight bits a channel on both sides, with the classic SDL 1.2 library's arithmetic for
// each channel: `under` + (`over` - `under`) * alpha / 256, the division rounding down. Between
// the same colour layouts (pictures converted for the window) nothing is added before the
// division, a fully see-through pixel leaves the surface as it was and an opaque one replaces
// its colour; between other layouts (a picture as loaded) 255 is added before the division. The
// surface's bits outside its colour channels are kept.
//
// Row uses the widest instructions this build has (SSE2 on x86-64, whose baseline it is; wasm
// SIMD when the page is built with it) and gives exactly the bytes of RowOneByOne, the plain
// loop every other CPU uses.
class AlphaBlend {
public:
    // For pictures in `picture`'s format onto surfaces in `target`'s; both as described above.
    AlphaBlend(const SDL_PixelFormat& picture, const SDL_PixelFormat& target);

    // Blends `count` pixels of `over` onto `under`, in place; a count of 0 or less does nothing.
    void Row(const uint32_t* over, uint32_t* under, int count) const;
    // The same, one pixel at a time.
    void RowOneByOne(const uint32_t* over, uint32_t* under, int count) const;

    // The instructions Row uses in this build: "SSE2", "wasm SIMD" or "none".
    static const char* Vectors();

private:
    // Where red, green and blue lie: bit shifts in the picture and in the surface.
    int fromShift[3] = {16, 8, 0};
    int toShift[3] = {16, 8, 0};
    bool sameLayout = true;
    int rounding = 0;  // added before the division by 256: 0 or 255
    uint32_t colourBits = 0x00FFFFFFu;  // the surface's colour channels
};
