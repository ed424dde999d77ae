// A checksum of the picture the engine shows, to tell frames apart without keeping them.
#pragma once

#include <cstdint>

class BaseEngine;

// FNV-1a (64 bits) over the window's visible pixels, one 32-bit word each, row by row from the
// top: two frames with the same checksum show the same picture (but for a collision, about one
// chance in 2^64). 0 when the engine has no screen.
class FrameChecksum {
public:
    static uint64_t Of(const BaseEngine& engine);
    // The checksum as 16 hexadecimal digits.
    static const char* Format(uint64_t checksum, char (&text)[17]);
};
