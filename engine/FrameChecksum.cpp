// The frame checksum: FNV-1a over the colours of the screen's pixels.
#include "engine/FrameChecksum.h"

#include "engine/BaseEngine.h"

#include <algorithm>
#include <cstddef>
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

// Hashes the pixels [from, to) of a row of 32-bit pixels whose channels are eight bits each at
// the given masks and shifts: the inner loop of almost every frame, kept to a load, the colour's
// assembly and the hash's two steps a pixel (the sanitizer build checks every test's frames).
uint64_t HashPlainRun(uint64_t hash, const uint8_t* row, int from, int to, const SDL_PixelFormat& format) {
    const uint32_t rMask = format.Rmask;
    const uint32_t gMask = format.Gmask;
    const uint32_t bMask = format.Bmask;
    const int rShift = format.Rshift;
    const int gShift = format.Gshift;
    const int bShift = format.Bshift;
    const uint8_t* end = row + static_cast<ptrdiff_t>(to) * 4;
    for (const uint8_t* at = row + static_cast<ptrdiff_t>(from) * 4; at < end; at += 4) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, at, sizeof pixel);
        hash ^= ((pixel & rMask) >> rShift) << 16 | ((pixel & gMask) >> gShift) << 8 | ((pixel & bMask) >> bShift);
        hash *= FnvPrime;
    }
    return hash;
}

}  // namespace

uint64_t FrameChecksum::Of(const BaseEngine& engine, const SDL_Rect* leaveOut) {
    const SDL_Surface* screen = engine.screen;
    if (screen == nullptr || screen->pixels == nullptr || screen->format == nullptr)
        return 0;
    const SDL_PixelFormat* format = screen->format;
    const int bytes = format->BytesPerPixel;
    // Eight bits a channel and no palette (every screen the engine opens): the colour is read
    // straight from the masks, as SDL_GetRGB would, without a call per pixel; other screens take
    // SDL_GetRGB's way.
    const bool plain = format->palette == nullptr && bytes == 4 && format->Rloss == 0 && format->Gloss == 0 &&
                       format->Bloss == 0;
    uint64_t hash = FnvOffset;
    if (plain) {
        const int width = std::min(engine.screenWidth, screen->w);
        for (int y = 0; y < engine.screenHeight && y < screen->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
            // The columns [cutFrom, cutTo) count as black on the rows `leaveOut` covers.
            int cutFrom = width;
            int cutTo = width;
            if (leaveOut != nullptr && y >= leaveOut->y && y < leaveOut->y + leaveOut->h) {
                cutFrom = std::clamp(static_cast<int>(leaveOut->x), 0, width);
                cutTo = std::clamp(leaveOut->x + leaveOut->w, cutFrom, width);
            }
            hash = HashPlainRun(hash, row, 0, cutFrom, *format);
            for (int x = cutFrom; x < cutTo; ++x)
                hash *= FnvPrime;  // a black pixel: nothing to fold in first
            hash = HashPlainRun(hash, row, cutTo, width, *format);
        }
        return hash;
    }
    for (int y = 0; y < engine.screenHeight && y < screen->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < engine.screenWidth && x < screen->w; ++x) {
            const uint32_t pixel = PixelAt(row + x * bytes, bytes);
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(pixel, format, &r, &g, &b);
            uint32_t colour = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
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
