// The table of the ten best scores: its file, its order, entering a score and drawing it.
#pragma once

#include "engine/DisplayableObject.h"
#include "scores/ScoreEntry.h"

class LeaderBoard : public DisplayableObject {
public:
    static constexpr int EntryCount = 10;
    static constexpr const char* FileName = "assets/high_scores.txt";  // below the working directory
    // Save writes the whole table here first and renames it over FileName only once it is safely
    // on disk, so a failed or interrupted save leaves the previous file whole.
    static constexpr const char* TempFileName = "assets/high_scores.txt.tmp";
    static constexpr int RowColour = 0x5B3D7E;

    explicit LeaderBoard(BaseEngine* engine);

    // Draws the ten rows (rank, name, score), sorting first if needed.
    void Draw() override;

    // Reads the file into the table (pairs of whitespace-separated words: name, then score), the
    // slots after the last pair left empty. Returns false, after its message and with the table
    // unchanged, when the file cannot be opened or read. Never trusts the file: over-long words
    // and names are cut, extra pairs and a final name without a score are ignored.
    bool Load();
    // Writes the entries with a score of 0 or more, best first, replacing the file only once the
    // whole table is safely written. Every name goes out as one word: an empty name as "--",
    // whitespace inside a name as '_'. Returns false, after its message and with the previous
    // file untouched, when it cannot be written.
    bool Save();
    // Sorts best first unless already sorted.
    void SortOnce();
    // A copy of the best entry (sorting first if needed).
    ScoreEntry GetBest();
    // Enters the score when it is not below the last entry, then sorts and saves. Returns true
    // when the score got in and the file was written.
    bool Submit(ScoreEntry entry);
    // Quicksort on the score, descending, over indices first..last inclusive.
    static void SortByScore(ScoreEntry* table, int first, int last);

    // The three texts of one row of the table: rank, name and score, as Draw shows them.
    struct RowTexts {
        char rank[16] = "";
        char name[ScoreEntry::NameSize + 1] = "";  // the name and its full stop
        char score[16] = "";
    };
    // Formats the row of `entry` at table index `index` (0 is the first row); an empty slot
    // (negative score) shows "-/-" in place of its name and score.
    static RowTexts FormatRow(const ScoreEntry& entry, int index);

    const ScoreEntry& GetEntry(int index) const { return entries[index]; }
    bool IsSorted() const { return sorted; }

private:
    bool sorted = false;
    int entryCount = EntryCount;
    ScoreEntry entries[EntryCount];  // after sorting, index 0 is the best
};
