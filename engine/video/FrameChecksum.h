// A checksum of the picture the engine shows, to tell frames apart without keeping them.
#pragma once

#include <SDL.h>

#include <cstdint>

class BaseEngine;

// FNV-1a (64 bits) over the colours of the window's visible pixels, row by row from the top,
// each pixel taken as the 32-bit word 0x00RRGGBB of the colour it shows: two frames with the same
// checksum show the same picture (but for a collision, about one chance in 2^64), whatever the
// screen's pixel layout and whatever its unused bits hold, so that every SDL 1.2 library gives
// the same sums. 0 when the engine has no screen.
class FrameChecksum {
public:
    // The pixels inside `leaveOut`, when it is given, count as black.
    static uint64_t Of(const BaseEngine& engine, const SDL_Rect* leaveOut = nullptr);
    // Both checksums of the frame, the whole one and that with `leaveOut` black, in one sweep
    // over the pixels: the two sums' steps interleave, so that both take about the time of one.
    struct Pair {
        uint64_t whole = 0;
        uint64_t leavingOut = 0;
    };
    static Pair WholeAndLeavingOut(const BaseEngine& engine, const SDL_Rect& leaveOut);
    // The checksum as 16 hexadecimal digits.
    static const char* Format(uint64_t checksum, char (&text)[17]);
};
