// The table of the ten best scores: its file, its order, entering a score and drawing it.
#pragma once

#include "engine/DisplayableObject.h"
#include "scores/ScoreEntry.h"

class LeaderBoard : public DisplayableObject {
public:
    static constexpr int EntryCount = 10;
    static constexpr const char* FileName = "assets/high_scores.txt";  // below the working directory
    static constexpr int RowColour = 0x5B3D7E;

    explicit LeaderBoard(BaseEngine* engine);

    // Draws the ten rows (rank, name, score), sorting first if needed.
    void Draw() override;

    // Reads the file into the table (pairs of whitespace-separated words: name, then score).
    // Returns false, after its message, when the file cannot be opened. Never trusts the file:
    // over-long words and names are cut, extra pairs ignored.
    bool Load();
    // Writes the entries with a score of 0 or more, best first, replacing the file only once the
    // whole table is safely written. Returns false, after its message, when it cannot be written.
    bool Save();
    // Sorts best first unless already sorted.
    void SortOnce();
    // A copy of the best entry (sorting first if needed).
    ScoreEntry GetBest();
    // Enters the score when it is not below the last entry, then sorts and saves.
    void Submit(ScoreEntry entry);
    // Quicksort on the score, descending, over indices first..last inclusive.
    static void SortByScore(ScoreEntry* table, int first, int last);

    const ScoreEntry& GetEntry(int index) const { return entries[index]; }
    bool IsSorted() const { return sorted; }

private:
    bool sorted = false;
    int entryCount = EntryCount;
    ScoreEntry entries[EntryCount];  // after sorting, index 0 is the best
};
