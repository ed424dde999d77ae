// The enlarged window: every frame pixel becomes a block, only changed rows are enlarged again,
// mouse positions come back in frame pixels, and 1:1 means drawing straight into the window.
#include "engine/ScaledWindow.h"
#include "../support/WorkFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint32_t& PixelOf(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch)[x];
}

// A pattern in which every pixel differs from its neighbours.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>((x * 7919 + y * 104729) & 0xFFFFFF);
}

// Pixels of the window that are not their frame pixel's colour.
int Mismatches(SDL_Surface* window, SDL_Surface* frame, int scale) {
    int wrong = 0;
    for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x)
            wrong += PixelOf(window, x, y) != PixelOf(frame, x / scale, y / scale) ? 1 : 0;
    return wrong;
}

class ScaledWindowTest : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Opens a window for a small frame and fills the frame with the pattern.
    SDL_Surface* OpenWithPattern(ScaledWindow& window, int scale) {
        SDL_Surface* frame = window.Open(Width, Height, scale, false);
        if (frame != nullptr)
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    PixelOf(frame, x, y) = Pattern(x, y);
        return frame;
    }

    static constexpr int Width = 45;
    static constexpr int Height = 64;
    const SDL_Rect whole{0, 0, Width, Height};
};

}  // namespace

TEST_F(ScaledWindowTest, OneToOneDrawsStraightIntoTheWindow) {
    ScaledWindow window;
    SDL_Surface* drawn = window.Open(Width, Height, 1, false);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(window.IsDirect());
    EXPECT_EQ(drawn, SDL_GetVideoSurface());
    EXPECT_EQ(drawn->w, Width);
    EXPECT_EQ(drawn->h, Height);
}

TEST_F(ScaledWindowTest, EveryFramePixelBecomesABlockAtEachScale) {
    for (int scale : {2, 3, 4}) {
        SCOPED_TRACE(scale);
        ScaledWindow window;
        SDL_Surface* frame = OpenWithPattern(window, scale);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(window.IsDirect());
        SDL_Surface* shown = window.GetWindow();
        ASSERT_EQ(shown->w, Width * scale);
        ASSERT_EQ(shown->h, Height * scale);
        window.Present(&whole, 1);
        EXPECT_EQ(Mismatches(shown, frame, scale), 0);
    }
    ScaledWindow clamped;
    ASSERT_NE(clamped.Open(Width, Height, 9, false), nullptr);
    EXPECT_EQ(clamped.GetScale(), ScaledWindow::MaxScale);
}

TEST_F(ScaledWindowTest, OnlyRowsThatChangedAreEnlargedAgainUntilTheWindowLosesItsPicture) {
    ScaledWindow window;
    SDL_Surface* frame = OpenWithPattern(window, 2);
    ASSERT_NE(frame, nullptr);
    SDL_Surface* shown = window.GetWindow();
    window.Present(&whole, 1);
    // Marks in the window where the frame did not change, and one changed frame row.
    const uint32_t mark = 0x123456;
    PixelOf(shown, 10, 10) = mark;   // frame row 5, unchanged
    PixelOf(shown, 11, 41) = mark;   // frame row 20, which changes
    for (int x = 0; x < Width; ++x)
        PixelOf(frame, x, 20) = 0xABCDEF;
    window.Present(&whole, 1);
    EXPECT_EQ(PixelOf(shown, 10, 10), mark) << "an unchanged row is not enlarged again";
    EXPECT_EQ(PixelOf(shown, 11, 41), 0xABCDEFu);
    EXPECT_EQ(PixelOf(shown, 89, 40), 0xABCDEFu);
    // Outside the areas given nothing is looked at, changed or not.
    PixelOf(frame, 3, 50) = 0x00FF00;
    const SDL_Rect top{0, 0, Width, 30};
    window.Present(&top, 1);
    EXPECT_EQ(PixelOf(shown, 6, 100), Pattern(3, 50));
    // Lost: the whole frame again, wherever the areas are.
    window.Invalidate();
    window.Present(&top, 1);
    EXPECT_EQ(Mismatches(shown, frame, 2), 0);
}

TEST_F(ScaledWindowTest, WindowPositionsComeBackInFramePixels) {
    ScaledWindow window;
    ASSERT_NE(window.Open(Width, Height, 3, false), nullptr);
    struct Case {
        int x, y, frameX, frameY;
    };
    const Case cases[] = {{0, 0, 0, 0}, {2, 2, 0, 0}, {3, 5, 1, 1}, {134, 191, 44, 63}, {500, 900, 44, 63}, {-4, -1, 0, 0}};
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        window.ToFrame(x, y);
        EXPECT_EQ(x, c.frameX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.frameY) << c.x << "," << c.y;
    }
}
