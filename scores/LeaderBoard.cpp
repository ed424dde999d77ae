// The score table: construction, sorting and drawing the rows.
#include "scores/LeaderBoard.h"

#include "engine/BaseEngine.h"

#include <cstdio>
#include <utility>

namespace {
constexpr int RowSpacing = 35;    // pixels between the tops of two rows
constexpr int NameColumn = 50;    // from the board's left edge to the name
constexpr int ScoreColumn = 300;  // from the board's left edge to the score
constexpr int MarkerColumn = 390; // from the board's left edge to a replay's marker
constexpr Uint16 MarkerWidth = 8;   // px
constexpr Uint16 MarkerHeight = 15; // px, an odd number so that the triangle has a tip row
constexpr int NoticeFromBottom = 25;  // px from the window's bottom edge to the notice's top
}  // namespace

LeaderBoard::LeaderBoard(BaseEngine* owner)
    : DisplayableObject(owner), scoreFile(owner->GetDataFolder().Scores()) {
    PlaceAt(10, 130, engine->screenWidth - 40, engine->screenHeight - 40);
}

LeaderBoard::LeaderBoard(BaseEngine* owner, const std::string& path)
    : DisplayableObject(owner), scoreFile{path, path, ""} {
    PlaceAt(10, 130, engine->screenWidth - 40, engine->screenHeight - 40);
}

void LeaderBoard::SortByScore(ScoreEntry* table, int first, int last) {
    // This exact partitioning fixes the order in which equal scores come out; keep it as it is.
    const ScoreEntry pivot = table[(first + last) / 2];
    int i = first;
    int j = last;
    while (i <= j) {
        while (table[i].CompareScore(pivot) > 0)
            ++i;
        while (table[j].CompareScore(pivot) < 0)
            --j;
        if (i <= j) {
            std::swap(table[i], table[j]);
            ++i;
            --j;
        }
    }
    if (first < j)
        SortByScore(table, first, j);
    if (i < last)
        SortByScore(table, i, last);
}

void LeaderBoard::SortOnce() {
    if (sorted)
        return;
    SortByScore(entries, 0, entryCount - 1);
    sorted = true;
}

ScoreEntry LeaderBoard::GetBest() {
    SortOnce();
    return entries[0];
}

LeaderBoard::RowTexts LeaderBoard::FormatRow(const ScoreEntry& entry, int index) {
    RowTexts row;
    std::snprintf(row.rank, sizeof row.rank, "%3d.", index + 1);
    if (entry.GetScore() < 0) {
        std::snprintf(row.name, sizeof row.name, "%s", "-/-");
        std::snprintf(row.score, sizeof row.score, "%s", "        -/-");
    } else {
        std::snprintf(row.name, sizeof row.name, "%s.", entry.GetName());
        std::snprintf(row.score, sizeof row.score, "%10d", entry.GetScore());
    }
    return row;
}

void LeaderBoard::Draw() {
    SortOnce();
    for (int i = 0; i < entryCount; ++i) {
        const RowTexts row = FormatRow(entries[i], i);
        const int top = y + RowSpacing * i;
        engine->DrawText(x, top, row.rank, RowColour);
        engine->DrawText(x + NameColumn, top, row.name, RowColour);
        engine->DrawText(x + ScoreColumn, top, row.score, RowColour);
    }
    for (int i = 0; i < entryCount; ++i) {
        if (!replayRows[static_cast<size_t>(i)])
            continue;
        // A small triangle pointing right, "play": one column of pixels at a time, each a little
        // shorter than the one before.
        const SDL_Rect box = MarkerBox(i);
        const int middle = box.y + box.h / 2;
        for (int column = 0; column < box.w; ++column) {
            const int reach = box.h / 2 - column;
            engine->FillRect(box.x + column, middle - reach, box.x + column, middle + reach, MarkerColour);
        }
    }
    if (!notice.empty())
        engine->DrawText(x, engine->screenHeight - NoticeFromBottom, notice.c_str(), NoticeColour);
    RecordDrawnArea();
}

SDL_Rect LeaderBoard::MarkerBox(int index) const {
    // Right of the scores (which end near x + 355) and inside the row's band on the table picture.
    return SDL_Rect{static_cast<Sint16>(x + MarkerColumn), static_cast<Sint16>(y + RowSpacing * index + 2),
                    MarkerWidth, MarkerHeight};
}
