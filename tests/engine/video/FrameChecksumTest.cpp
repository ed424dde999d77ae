// The frame checksum: FNV-1a over the colours the screen shows, with a rectangle left out.
#include "engine/BaseEngine.h"
#include "engine/video/FrameChecksum.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The checksum as its definition reads, one pixel at a time through SDL_GetRGB.
uint64_t ByDefinition(const BaseEngine& engine, const SDL_Rect* leaveOut) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < engine.screenHeight; ++y)
        for (int x = 0; x < engine.screenWidth; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, static_cast<const uint8_t*>(engine.screen->pixels) + y * engine.screen->pitch + x * 4,
                        sizeof pixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, engine.screen->format, &r, &g, &b);
            const bool out = leaveOut != nullptr && x >= leaveOut->x && x < leaveOut->x + leaveOut->w &&
                             y >= leaveOut->y && y < leaveOut->y + leaveOut->h;
            hash ^= out ? 0u : (static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b);
            hash *= 1099511628211ull;
        }
    return hash;
}

}  // namespace

// Every pixel a different colour, with noise in the bits no channel uses: the checksum is the
// definition's, for the whole frame and for rectangles left out inside, across the edges and
// wholly outside it, taken alone or with the whole frame's in one sweep.
TEST(FrameChecksum, IsFnvOverTheShownColoursWithTheLeftOutRectangleBlack) {
    BaseEngine engine(1);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    ASSERT_EQ(engine.screen->format->BytesPerPixel, 4);
    uint32_t state = 12345u;
    for (int y = 0; y < engine.screenHeight; ++y)
        for (int x = 0; x < engine.screenWidth; ++x) {
            state = state * 1664525u + 1013904223u;
            std::memcpy(static_cast<uint8_t*>(engine.screen->pixels) + y * engine.screen->pitch + x * 4, &state,
                        sizeof state);
        }
    struct Case {
        const char* name;
        bool leaveOut;
        SDL_Rect rect;
    };
    const Case cases[] = {
        {"nothing left out", false, {0, 0, 0, 0}},
        {"inside", true, {10, 20, 30, 40}},
        {"across the top left corner", true, {-5, -5, 20, 20}},
        {"across the bottom right corner", true, {440, 630, 50, 50}},
        {"the whole frame", true, {0, 0, 450, 640}},
        {"beyond the right edge", true, {500, 10, 5, 5}},
        {"wholly left of the frame", true, {-30, 5, 10, 5}},
        {"one column", true, {449, 0, 1, 640}},
    };
    const uint64_t whole = FrameChecksum::Of(engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Rect* rect = c.leaveOut ? &c.rect : nullptr;
        EXPECT_EQ(FrameChecksum::Of(engine, rect), ByDefinition(engine, rect));
        // Both sums of one sweep are those taken apart.
        const FrameChecksum::Pair both = FrameChecksum::WholeAndLeavingOut(engine, c.rect);
        EXPECT_EQ(both.whole, ByDefinition(engine, nullptr));
        EXPECT_EQ(both.leavingOut, ByDefinition(engine, &c.rect));
    }
    EXPECT_NE(FrameChecksum::Of(engine, &cases[1].rect), whole) << "a left-out rectangle changes the sum";
}
