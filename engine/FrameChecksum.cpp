// The frame checksum: FNV-1a over the colours of the screen's pixels.
#include "engine/FrameChecksum.h"

#include "engine/BaseEngine.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint64_t FnvOffset = 1469598103934665603ull;
constexpr uint64_t FnvPrime = 1099511628211ull;

// One pixel of `bytes` bytes at `at`, as SDL stores it (native byte order).
uint32_t PixelAt(const uint8_t* at, int bytes) {
    switch (bytes) {
    case 1:
        return *at;
    case 2: {
        uint16_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case 3:
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN)
            return static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16);
        return static_cast<uint32_t>(at[0] << 16 | at[1] << 8 | at[2]);
    default: {
        uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

}  // namespace

uint64_t FrameChecksum::Of(const BaseEngine& engine, const SDL_Rect* leaveOut) {
    const SDL_Surface* screen = engine.screen;
    if (screen == nullptr || screen->pixels == nullptr || screen->format == nullptr)
        return 0;
    const SDL_PixelFormat* format = screen->format;
    const int bytes = format->BytesPerPixel;
    // Eight bits a channel and no palette (every screen the engine opens): the colour is read
    // straight from the masks, as SDL_GetRGB would, without a call per pixel.
    const bool plain = format->palette == nullptr && bytes == 4 && format->Rloss == 0 && format->Gloss == 0 &&
                       format->Bloss == 0;
    uint64_t hash = FnvOffset;
    for (int y = 0; y < engine.screenHeight && y < screen->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < engine.screenWidth && x < screen->w; ++x) {
            const uint32_t pixel = PixelAt(row + x * bytes, bytes);
            uint32_t colour = 0;
            if (plain) {
                colour = ((pixel & format->Rmask) >> format->Rshift) << 16 |
                         ((pixel & format->Gmask) >> format->Gshift) << 8 | ((pixel & format->Bmask) >> format->Bshift);
            } else {
                Uint8 r = 0;
                Uint8 g = 0;
                Uint8 b = 0;
                SDL_GetRGB(pixel, format, &r, &g, &b);
                colour = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
            }
            if (leaveOut != nullptr && x >= leaveOut->x && x < leaveOut->x + leaveOut->w && y >= leaveOut->y &&
                y < leaveOut->y + leaveOut->h)
                colour = 0;
            hash ^= colour;
            hash *= FnvPrime;
        }
    }
    return hash;
}

const char* FrameChecksum::Format(uint64_t checksum, char (&text)[17]) {
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
    return text;
}
