// The frame checksum: FNV-1a over the colours of the screen's pixels.
#include "engine/video/FrameChecksum.h"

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

// The loop over a frame's pixels is left out of the sanitizers' checks and of the fuzzers'
// coverage: it reads only the rows SDL gives the screen, each check of its loads and branches
// made it five times slower in the sanitizer build (half the time of the cases that hash every
// frame of a game), and the test of the checksum holds it to the definition.
#if defined(__clang__)
#define FRAME_LOOP __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define FRAME_LOOP
#endif

// The colour a pixel 0x??RRGGBB shows: its low three bytes, whatever its top byte holds.
FRAME_LOOP inline uint32_t XrgbColourAt(const uint8_t* at) {
    uint32_t pixel = 0;
    std::memcpy(&pixel, at, sizeof pixel);
    return pixel & 0xFFFFFFu;
}

// The sums being taken: the left-out one always, the whole one beside it when `Both` (the two
// chains are independent, so the processor runs their steps side by side).
template <bool Both>
struct Sums {
    uint64_t leavingOut = FnvOffset;
    uint64_t whole = FnvOffset;

    // Folds in the pixels [from, to) of a row of 0x??RRGGBB pixels, shown in both sums, or in
    // the whole one only (`leftOut`: black in the other): the inner loop of almost every frame,
    // kept to a load, a mask and each sum's two steps a pixel.
    FRAME_LOOP void Run(const uint8_t* row, int from, int to, bool leftOut) {
        const uint8_t* end = row + static_cast<ptrdiff_t>(to) * 4;
        const uint8_t* at = row + static_cast<ptrdiff_t>(from) * 4;
        if (leftOut) {
            for (; at < end; at += 4) {
                leavingOut *= FnvPrime;  // a black pixel: nothing to fold in first
                if constexpr (Both)
                    whole = (whole ^ XrgbColourAt(at)) * FnvPrime;
            }
            return;
        }
        for (; at < end; at += 4) {
            const uint32_t shown = XrgbColourAt(at);
            leavingOut = (leavingOut ^ shown) * FnvPrime;
            if constexpr (Both)
                whole = (whole ^ shown) * FnvPrime;
        }
    }

    // Folds in one pixel's colour, black in the left-out sum when `leftOut`.
    void Pixel(uint32_t shown, bool leftOut) {
        leavingOut = (leavingOut ^ (leftOut ? 0u : shown)) * FnvPrime;
        if constexpr (Both)
            whole = (whole ^ shown) * FnvPrime;
    }
};

template <bool Both>
Sums<Both> Sweep(const BaseEngine& engine, const SDL_Rect* leaveOut) {
    Sums<Both> sums;
    const SDL_Surface* screen = engine.screen;
    if (screen == nullptr || screen->pixels == nullptr || screen->format == nullptr) {
        sums.leavingOut = sums.whole = 0;
        return sums;
    }
    const SDL_PixelFormat* format = screen->format;
    const int bytes = format->BytesPerPixel;
    const int width = std::min(engine.screenWidth, screen->w);
    const int height = std::min(engine.screenHeight, screen->h);
    // Pixels 0x??RRGGBB (the screens the engine opens with either SDL library): the colour is
    // read straight from the pixel, as SDL_GetRGB would, without a call per pixel; other screens
    // take SDL_GetRGB's way.
    const bool xrgb = format->palette == nullptr && bytes == 4 && format->Rmask == 0xFF0000u &&
                      format->Gmask == 0xFF00u && format->Bmask == 0xFFu;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch;
        // The columns [cutFrom, cutTo) count as black on the rows `leaveOut` covers.
        int cutFrom = width;
        int cutTo = width;
        if (leaveOut != nullptr && y >= leaveOut->y && y < leaveOut->y + leaveOut->h) {
            cutFrom = std::clamp(static_cast<int>(leaveOut->x), 0, width);
            cutTo = std::clamp(leaveOut->x + leaveOut->w, cutFrom, width);
        }
        if (xrgb) {
            sums.Run(row, 0, cutFrom, false);
            sums.Run(row, cutFrom, cutTo, true);
            sums.Run(row, cutTo, width, false);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            SDL_GetRGB(PixelAt(row + x * bytes, bytes), format, &r, &g, &b);
            sums.Pixel(static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b, x >= cutFrom && x < cutTo);
        }
    }
    return sums;
}

}  // namespace

uint64_t FrameChecksum::Of(const BaseEngine& engine, const SDL_Rect* leaveOut) {
    return Sweep<false>(engine, leaveOut).leavingOut;
}

FrameChecksum::Pair FrameChecksum::WholeAndLeavingOut(const BaseEngine& engine, const SDL_Rect& leaveOut) {
    const Sums<true> sums = Sweep<true>(engine, &leaveOut);
    return Pair{sums.whole, sums.leavingOut};
}

const char* FrameChecksum::Format(uint64_t checksum, char (&text)[17]) {
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
    return text;
}
