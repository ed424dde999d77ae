// The replays kept with the score table: which row has which, keeping a new one, removing old ones.
#pragma once

#include "engine/files/DataFolder.h"
#include "scores/ReplayFolder.h"
#include "scores/LeaderBoard.h"

#include <array>
#include <ctime>
#include <string>

// The score file holds names and scores only; a replay belongs to the entry whose name (as file
// names carry it, ReplayFolder::NamePart) and score its file name shows. Entries of one name and
// score are told apart by nothing in the table, so they and their files are paired in order,
// the newest file with the first such row.
class ReplayShelf {
public:
    using Rows = std::array<ReplayFolder::Stored, LeaderBoard::EntryCount>;

    // The replays kept with the data folder's score file (DataFolder::Replays).
    explicit ReplayShelf(const DataFolder& data);

    const ReplayFolder& Folder() const { return folder; }

    // For each row of the table (as it is ordered now), the file of its replay; a path "" for a
    // row without one and for an empty slot.
    Rows Match(LeaderBoard& board) const;

    // Writes the replay of the entry (`name` as the table keeps it, `score`) just entered into
    // `board`, kept at `when`, then removes the replays whose entries are no longer in `board`
    // (Prune). A failed write changes nothing and removes nothing.
    ReplayFolder::Saved Keep(const std::string& name, int score, const ReplayFolder::Moment& when,
                             const std::string& bytes, LeaderBoard& board, const timespec& since) const;

    // Removes the replays of entries that are no longer in `board`: the files last changed before
    // `since` (the moment the table was about to be read and saved, so that a replay another game
    // keeps meanwhile is never touched) for which the table has no row left once `own` (the file
    // just kept, or "") and then newer files of the same name and score have been paired with its
    // rows. Returns how many were removed.
    int Prune(LeaderBoard& board, const timespec& since, const std::string& own) const;

private:
    ReplayFolder folder;
};
