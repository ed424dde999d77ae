// Helpers to start a real engine on SDL's dummy video driver and to read the screen's pixels.
#pragma once

#include "engine/BaseEngine.h"
#include "game/GameFrame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace harness {

// Selects the dummy video and audio drivers (unless others are set) and starts the engine with
// the game's title, a window of the frame's size unless told otherwise, and no default font; an engine whose data folder names no files is given the
// game's (assets/ below the working folder). Returns Start's result.
int StartEngine(BaseEngine& engine, int width = GameFrame::Width, int height = GameFrame::Height);

// The 0xRRGGBB value of a pixel of a 32-bit surface (the screen when null).
uint32_t PixelAt(const BaseEngine& engine, int x, int y, SDL_Surface* surface = nullptr);

// The 0xRRGGBB values of every pixel of the screen, row after row (built with the build's
// optimisation, unlike the test cases: whole windows are copied after every step in some).
std::vector<uint32_t> Pixels(const BaseEngine& engine);

// Counts the pixels of the rectangle [x0, x1) x [y0, y1) that hold the colour.
int CountColour(const BaseEngine& engine, int colour, int x0, int y0, int x1, int y1,
                SDL_Surface* surface = nullptr);

// A tick source the test moves by hand.
struct ManualClock {
    int now = 0;
    std::function<int()> Source() { return [this] { return now; }; }
};

}  // namespace harness
