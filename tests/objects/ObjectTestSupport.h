// Helpers for the game-object tests: a started engine whose game clock the test sets, and pictures.
#pragma once

#include "engine/BaseEngine.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace objtest {

// An engine whose GetClock is whatever the test says, the way the game's own clock works.
class ClockEngine : public BaseEngine {
public:
    ClockEngine() : BaseEngine(8) {}
    int GetClock() override { return clock; }

    int clock = 0;  // ms
};

// A real engine on the dummy driver, working in a fresh folder whose assets/ starts empty.
struct Stage {
    Stage() {
        EXPECT_EQ(harness::StartEngine(engine), 0);
        Clear();
    }
    ~Stage() { engine.Shutdown(); }

    // Paints the whole window in one colour, so that any drawing shows.
    void Clear(int colour = Blank) { engine.FillRect(0, 0, engine.screenWidth - 1, engine.screenHeight - 1, colour); }
    void Press(int key) { engine.keyTable[key] = 1; }
    void Release(int key) { engine.keyTable[key] = 0; }
    int Count(int colour) const {
        return harness::CountColour(engine, colour, 0, 0, engine.screenWidth, engine.screenHeight);
    }
    int CountIn(int colour, int x0, int y0, int x1, int y1) const {
        return harness::CountColour(engine, colour, x0, y0, x1, y1);
    }

    static constexpr int Blank = 0x010203;

    WorkFolder folder;
    ClockEngine engine;
};

// Saves a picture of w x h pixels in `colour`, its top-left pixel in `corner`, as a BMP under the
// given name: the loader reads files by their content, so any of the game's names will do.
inline void WritePicture(const std::string& relativePath, int w, int h, uint32_t colour, uint32_t corner) {
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, colour);
    SDL_Rect first{0, 0, 1, 1};
    SDL_FillRect(picture, &first, corner);
    ASSERT_EQ(SDL_SaveBMP(picture, relativePath.c_str()), 0);
    SDL_FreeSurface(picture);
}

// The drawn picture is exactly the w x h box at (x, y): every box pixel but the corner in
// `colour`, the corner in `corner`, and no pixel of `colour` anywhere else.
inline void ExpectPictureAt(const Stage& stage, int x, int y, int w, int h, int colour, int corner) {
    EXPECT_EQ(harness::PixelAt(stage.engine, x, y), static_cast<uint32_t>(corner));
    EXPECT_EQ(stage.CountIn(colour, x, y, x + w, y + h), w * h - 1);
    EXPECT_EQ(stage.Count(colour), w * h - 1);
}

inline void ExpectRect(const SDL_Rect& rect, int x, int y, int w, int h) {
    EXPECT_EQ(rect.x, x);
    EXPECT_EQ(rect.y, y);
    EXPECT_EQ(rect.w, w);
    EXPECT_EQ(rect.h, h);
}

}  // namespace objtest
