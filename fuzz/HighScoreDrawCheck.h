// Any bytes as the high-score file, read and drawn on a real screen: every row of the table appears.
#pragma once

#include "engine/BaseEngine.h"
#include "scores/LeaderBoard.h"
#include "tests/support/WorkFolder.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Drawing renders thirty texts with the game's font, far slower than everything the table does
// with its file, so it is checked apart from HighScoreFileCheck, by a fuzzer of its own. The
// engine must be started (the dummy driver will do) with the game's font as its defaultFont.
// Shared by the fuzzer and by the tests that replay its inputs.
class HighScoreDrawCheck {
public:
    explicit HighScoreDrawCheck(BaseEngine& startedEngine) : engine(startedEngine) {}

    // Writes the bytes as the file, reads it into a table and draws it. Returns "" when every
    // row shows at least its rank in the table's colour, otherwise what went wrong.
    std::string Run(const uint8_t* data, size_t size) {
        std::FILE* file = std::fopen(WorkFolder::ScoreFile, "wb");
        if (file == nullptr)
            return "the file could not be written for the run";
        const bool written = std::fwrite(data, 1, size, file) == size;
        if (std::fclose(file) != 0 || !written)
            return "the file could not be written for the run";

        LeaderBoard board(&engine);
        // A file without any entry is no table: refused with a notice, which is drawn as well.
        if (!board.Load() && board.GetNotice().empty())
            return "Load refused a readable file";
        board.SortOnce();
        if (engine.screen == nullptr || engine.defaultFont == nullptr ||
            engine.defaultFont->handle == nullptr)
            return "the engine has no screen or no font to draw with";
        engine.FillRect(0, 0, engine.screenWidth - 1, engine.screenHeight - 1, 0x000000);
        board.Draw();
        const SDL_Surface* screen = engine.screen;
        const auto* pixels = static_cast<const uint32_t*>(screen->pixels);
        const int pitch = screen->pitch / 4;
        for (int row = 0; row < LeaderBoard::EntryCount; ++row) {
            int found = 0;
            const int top = 130 + 35 * row;
            for (int y = top; y < top + 35 && y < screen->h; ++y)
                for (int x = 10; x < 60; ++x)
                    found += (pixels[x + y * pitch] & 0xFFFFFFu) ==
                             static_cast<uint32_t>(LeaderBoard::RowColour);
            if (found == 0)
                return "row " + std::to_string(row + 1) + " was not drawn";
        }
        return "";
    }

private:
    BaseEngine& engine;
};
