// The pad's buttons and what they do, drawn over a screen's key panel while a pad is in the player's hands.
#pragma once

#include "engine/video/SpriteSurface.h"

#include <string>
#include <vector>

class BaseEngine;

// The pictures are the cells of "pad-buttons.png" in the data folder (rendered from
// art/pad-buttons.svg), loaded when first drawn: a game played with the keyboard alone never
// reads it and never shows the hints. Without the picture the words are drawn alone.
class PadHints {
public:
    // The cells of the picture, in its order.
    enum class Glyph { A, B, X, Y, Back, Start, DPad };
    struct Hint {
        Glyph glyph;
        std::string words;
    };
    // Where the hints go: the inside of a screen's key panel (whose rim and corners stay), filled
    // with the panel's own colour, the hints in `columns` columns from the top left.
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int fill = 0xFFFFFF;
        int columns = 2;
    };
    static constexpr int GlyphSize = 24;  // pixels, square
    static constexpr int RowHeight = 28;

    // Draws the hints over `area` when a pad was the last device used; nothing otherwise.
    void Draw(BaseEngine& engine, const std::vector<Hint>& hints, const Area& area);

private:
    SpriteSurface picture;
    bool tried = false;  // the load was tried (once)
};
