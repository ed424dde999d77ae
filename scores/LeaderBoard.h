// The table of the ten best scores: its file, its order, entering a score and drawing it.
#pragma once

#include "engine/files/DataFolder.h"
#include "engine/video/DisplayableObject.h"
#include "scores/ScoreEntry.h"

#include <array>
#include <cstddef>
#include <string>

class FileLock;

class LeaderBoard : public DisplayableObject {
public:
    static constexpr int EntryCount = 10;
    static constexpr int RowColour = 0x5B3D7E;
    // How long Submit and Save wait for another game's lock on the file before they go on
    // without it. A game holds it for one save, a few milliseconds; a lock held for longer is
    // held by something that is not saving scores.
    static constexpr int DefaultLockWait = 5000;  // milliseconds

    // The table's file is the score file of the engine's data folder.
    explicit LeaderBoard(BaseEngine* engine);
    // The table's file is `filePath` (relative to the working directory unless absolute); every
    // message names it as given.
    LeaderBoard(BaseEngine* engine, const std::string& filePath);

    const std::string& GetFilePath() const { return scoreFile.path; }
    // How long Submit and Save wait for the file's lock (DefaultLockWait unless set).
    void SetLockWait(int milliseconds) { lockWait = milliseconds; }

    // Draws the ten rows (rank, name, score), sorting first if needed; then a marker beside each
    // row that has a replay, and the notice under the table, when there are any.
    void Draw() override;

    // Which rows (by index, 0 the first) have a replay to watch, shown by a small triangle to the
    // right of the row's score; the row texts stay where they are. None until set.
    void SetReplayRows(const std::array<bool, EntryCount>& rows) { replayRows = rows; }
    bool HasReplay(int index) const { return replayRows[static_cast<size_t>(index)]; }
    // One line shown under the table (about 55 characters fit), "" for none.
    void SetNotice(const std::string& text) { notice = text; }
    const std::string& GetNotice() const { return notice; }
    static constexpr int NoticeColour = 0x113344;
    static constexpr int MarkerColour = 0xFF4B71;  // apart from the rows' texts, which need a font
    // Where the marker of row `index` is drawn: its left column and top row, in window pixels.
    SDL_Rect MarkerBox(int index) const;

    // Reads the file into the table (pairs of whitespace-separated words: name, then score), the
    // slots after the last pair left empty. Returns false, after its message and with the table
    // unchanged, when the file is missing or cannot be read; only a regular file is read (a pipe,
    // device, socket or folder is refused at once) and only its first ReadLimit bytes. Never
    // trusts the file: over-long words and names are cut, extra pairs and a final name without a
    // score are ignored. A file that holds words but no entry (no name followed by a score word
    // of decimal digits with an optional sign: the settings, or any other text given as the
    // score file) is no score table: Load returns false with the table empty and a notice saying
    // so, and from then on Save and Submit never write it, failing with "the file given is not a
    // score table". An empty file is an empty table.
    bool Load();
    // Writes the entries with a score of 0 or more, best first. Every name goes out as one word:
    // an empty name as "--", whitespace inside a name as '_'. The file is replaced only once the
    // whole table is safely written, keeping its links, mode and group (SafeFileWriter says how,
    // and which set-ups are written in place instead). Returns false, after its message and with
    // the file untouched, when the last Load failed for any reason but a missing file (what could
    // not be read is never overwritten), when the file is there but cannot be read or written, or
    // when the write fails.
    bool Save();
    // Sorts best first unless already sorted.
    void SortOnce();
    // A copy of the best entry (sorting first if needed).
    ScoreEntry GetBest();
    // Whether `score` is a new best: strictly above the best entry's score (-1 when the table
    // holds no valid entry, so that then every score is one).
    bool IsNewBest(int score) { return score > GetBest().GetScore(); }
    // Enters the score into the table as the file holds it now, so that games running side by
    // side never drop each other's scores: takes the file's lock (FileLock), reads the file again
    // into the table, enters the score when it is not below the last entry, sorts and saves, and
    // lets the lock go. A file that is missing now gives an empty table; one that cannot be read
    // keeps the table in memory, which takes the score while the save fails with its message.
    // When the lock cannot be had (held elsewhere for the whole lock wait, or not supported by
    // the file system) it says so in one line on standard error and does all of this without
    // it, so the score still reaches the file. Returns true when the score is in the table and
    // the file was written with it.
    bool Submit(ScoreEntry entry);
    // Why the last Save or Submit could not write the file, in a few words ("the score file is
    // write-protected"); "" when it was written, or when the score was not good enough to enter.
    const std::string& GetSaveProblem() const { return saveProblem; }
    // Shows a score that could not be saved: enters it into the table in memory (never the file,
    // which stays as it is) when it is not below the last entry, and then puts "Score not saved:
    // <why>" under the table. Returns whether it entered the table.
    bool ShowUnsaved(const ScoreEntry& entry, const std::string& why);
    // The name as Save writes it and Load reads it back: one word, an empty name as "--",
    // whitespace inside a name as '_', at most 19 characters.
    static std::string StoredName(const char* name);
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

    static constexpr size_t ReadLimit = 64 * 1024;  // bytes of the file Load reads at most

private:
    enum class LoadOutcome { None, Loaded, Missing, Failed, NotATable };

    // Fills the table from the file's bytes.
    void ReadTable(const std::string& bytes);
    // The table as the file's text.
    std::string TableText() const;
    // Reads the file again under `lock` (or by its path when not locked) into the table, sorted.
    void Reload(const FileLock& lock);
    enum class StoreOutcome { Written, Raced, Failed };
    // Writes the table, first removing temporary files that crashed saves left. Having found no
    // file to lock (`lock` Missing), it only makes a new file. Raced: a file appeared
    // where there was none, and nothing was written (the caller starts over and locks it).
    StoreOutcome Store(const FileLock& lock);
    // The file holds words but no entry: it is not read into the table (left empty), never
    // written for the rest of this object's life, and the notice says so. Returns false.
    bool RefuseAsNoTable();
    // Save's failure: its message, then false; `why` becomes the save problem.
    bool SaveFailed(const std::string& why);
    // The line on standard error when the lock is not had.
    void ReportNoLock(const FileLock& lock) const;

    DataFolder::File scoreFile;  // opened by its path, named in messages by its shown name
    LoadOutcome lastLoad = LoadOutcome::None;
    bool notATable = false;  // a Load or Submit found a file of words without an entry
    int lockWait = DefaultLockWait;
    bool sorted = false;
    int entryCount = EntryCount;
    ScoreEntry entries[EntryCount];  // after sorting, index 0 is the best
    std::array<bool, EntryCount> replayRows{};
    std::string notice;
    std::string saveProblem;  // see GetSaveProblem
    int storeError = 0;       // errno of the last Store's write
};
