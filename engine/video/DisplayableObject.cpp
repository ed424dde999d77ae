// Base on-screen object: magenta box drawing, erasing and drawn-area bookkeeping.
#include "engine/video/DisplayableObject.h"

#include "engine/BaseEngine.h"

#include <algorithm>
#include <cstdint>

// Paints, erases and tracks a box on the engine's screen. Drawing ends by recording the area,
// which makes the current position the previous one, so a later erase still finds the old box
// after x and y have moved.
void DisplayableObject::Draw() {
    auto* pixels = static_cast<uint32_t*>(engine->screen->pixels);
    const int left = x + drawOffsetX;
    const int top = y + drawOffsetY;
    for (int c = left; c < left + width; ++c) {
        if (c < 0 || c >= engine->pixelsPerRow)
            continue;
        for (int r = top; r < top + height; ++r) {
            if (r < 0 || r >= engine->screenHeight)
                continue;
            pixels[c + r * engine->pixelsPerRow] = 0xFF00FFu;
        }
    }
    RecordDrawnArea();
}

void DisplayableObject::EraseFromScreen() {
    engine->CopyBackgroundArea(previousX + drawOffsetX, previousY + drawOffsetY, width, height);
}

void DisplayableObject::GetUpdateRect(SDL_Rect* rect) {
    rect->x = static_cast<Sint16>(drawnX);
    rect->y = static_cast<Sint16>(drawnY);
    rect->w = static_cast<Uint16>(drawnWidth);
    rect->h = static_cast<Uint16>(drawnHeight);
}

void DisplayableObject::Advance(int /*time*/) {}

void DisplayableObject::RecordDrawnArea() {
    // From previousX 10 to x 14 with width 10 and no offset, left is 10 and right 24: a drawnWidth
    // of 14 covers both boxes.
    const int left = std::min(previousX, x) + drawOffsetX;
    const int right = std::max(previousX, x) + drawOffsetX + width;
    const int top = std::min(previousY, y) + drawOffsetY;
    const int bottom = std::max(previousY, y) + drawOffsetY + height;
    drawnX = left;
    drawnY = top;
    drawnWidth = right - left;
    drawnHeight = bottom - top;
    // Must follow the min and max above, or the area would lose the old box.
    previousX = x;
    previousY = y;
}

void DisplayableObject::RequestRedraw() {
    // Only raises the engine's flag; nothing is painted here.
    engine->redrawPending = true;
}
