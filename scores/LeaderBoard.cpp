// The score table: construction, sorting, entering a score and drawing the rows.
#include "scores/LeaderBoard.h"

#include "engine/BaseEngine.h"

#include <cstdio>
#include <utility>

namespace {
constexpr int RowSpacing = 35;    // pixels between the tops of two rows
constexpr int NameColumn = 50;    // from the board's left edge to the name
constexpr int ScoreColumn = 300;  // from the board's left edge to the score
}  // namespace

LeaderBoard::LeaderBoard(BaseEngine* owner) : DisplayableObject(owner) {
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

bool LeaderBoard::Submit(ScoreEntry entry) {
    SortOnce();
    ScoreEntry& last = entries[entryCount - 1];
    if (entry.CompareScore(last) < 0)
        return false;  // not good enough: the table and the file stay as they are
    last = entry;
    sorted = false;
    SortOnce();
    return Save();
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
    RecordDrawnArea();
}
