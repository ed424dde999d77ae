// The table of the ten best scores: its file, its order, entering a score and drawing it.
#pragma once

#include "engine/DataFolder.h"
#include "engine/DisplayableObject.h"
#include "scores/ScoreEntry.h"

#include <string>

class LeaderBoard : public DisplayableObject {
public:
    static constexpr int EntryCount = 10;
    // The file of a table whose engine has no data folder set, below the working directory.
    static constexpr const char* FileName = DataFolder::WorkingScoreFile;
    // Save writes the whole table to its file's name with ".tmp" added (this one for FileName)
    // and renames it over the file only once it is safely on disk, so a failed or interrupted
    // save leaves the previous file whole.
    static constexpr const char* TempFileName = DataFolder::WorkingScoreTempFile;
    static constexpr int RowColour = 0x5B3D7E;

    // The table's file is the score file of the engine's data folder.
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
    // Enters the score when it is not below the last entry, then sorts and saves.
    void Submit(ScoreEntry entry);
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
    DataFolder::File scoreFile;      // opened by its path, named in messages by its shown name
    std::string tempFileName;        // where Save writes first; "" when the file has no path
};
