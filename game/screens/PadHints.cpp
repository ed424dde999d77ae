// The pad's hints: the key panel filled, each button's picture from the row of pictures, and its words.
#include "game/screens/PadHints.h"

#include "engine/BaseEngine.h"


#include <algorithm>

namespace {

// Fills an area and lays out pictures with their words in a grid, row by row, then hands the area
// over as an update rectangle.
constexpr int WordsColour = 0x113344;
constexpr int Padding = 8;  // pixels between the area's edges and the hints

}  // namespace

void PadHints::Draw(BaseEngine& engine, const std::vector<Hint>& hints, const Area& area) {
    if (!engine.IsPadInHand() || hints.empty())
        return;
    // Set before loading, so a missing picture isn't looked for again at each redraw.
    if (!tried) {
        tried = true;
        if (picture.LoadFile(engine.GetDataFolder().Picture("pad-buttons.png").c_str()))
            picture.ConvertForDisplay();
    }
    engine.FillRect(area.x, area.y, area.x + area.width - 1, area.y + area.height - 1, area.fill);
    const int columns = std::max(1, area.columns);
    const int rows = (static_cast<int>(hints.size()) + columns - 1) / columns;
    // Rows shrink to fit a low area: 4 hints in 2 columns make 2 rows, and a height of 62 gives
    // (62 - 16) / 2 = 23 pixels each instead of 28.
    const int rowHeight = std::min(RowHeight, (area.height - 2 * Padding) / std::max(1, rows));
    const int columnWidth = (area.width - 2 * Padding) / columns;
    for (size_t i = 0; i < hints.size(); ++i) {
        const int x = area.x + Padding + static_cast<int>(i % static_cast<size_t>(columns)) * columnWidth;
        const int y = area.y + Padding + static_cast<int>(i / static_cast<size_t>(columns)) * rowHeight;
        // The cells lie side by side in the order of Glyph, so its value times GlyphSize is the
        // cell's left edge.
        if (picture.IsLoaded())
            picture.Blit(engine.screen, static_cast<int>(hints[i].glyph) * GlyphSize, 0, x, y, GlyphSize, GlyphSize);
        engine.DrawText(x + GlyphSize + 8, y + 3, hints[i].words.c_str(), WordsColour, engine.defaultFont);
    }
    *engine.NextUpdateRect() = SDL_Rect{static_cast<Sint16>(area.x), static_cast<Sint16>(area.y),
                                        static_cast<Uint16>(area.width), static_cast<Uint16>(area.height)};
}
