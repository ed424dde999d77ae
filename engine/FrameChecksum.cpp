// The frame checksum: FNV-1a over the screen's pixels.
#include "engine/FrameChecksum.h"

#include "engine/BaseEngine.h"

#include <cstdio>

uint64_t FrameChecksum::Of(const BaseEngine& engine) {
    const SDL_Surface* screen = engine.screen;
    if (screen == nullptr || screen->pixels == nullptr)
        return 0;
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < engine.screenHeight && y < screen->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                            y * screen->pitch);
        for (int x = 0; x < engine.screenWidth && x < screen->w; ++x) {
            hash ^= row[x];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

const char* FrameChecksum::Format(uint64_t checksum, char (&text)[17]) {
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(checksum));
    return text;
}
