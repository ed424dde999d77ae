// The small crossed-out speaker drawn in a corner of the menu and of the status bar while the sound is off.
#pragma once

#include "engine/video/SpriteSurface.h"

class BaseEngine;

// Its picture ("sound-off.png" in the data folder) is loaded when it is first drawn, so a game
// with sound on never reads it; without the picture nothing is drawn, and nothing is said.
class SoundOffMark {
public:
    static constexpr int Size = 22;   // pixels, square
    static constexpr int Inset = 6;   // pixels between the mark and the corner's two edges

    // Draws the mark into the engine's screen with its top-left corner at (x, y).
    void Draw(BaseEngine& engine, int x, int y);
    // Draws it in the top-right corner of the area that ends at column `right` and starts at row
    // `top`, Inset pixels in from both edges.
    void DrawTopRight(BaseEngine& engine, int right, int top) { Draw(engine, right - Inset - Size, top + Inset); }

private:
    SpriteSurface picture;
    bool tried = false;  // the load was tried (once)
};
