// Pairing table rows with replay files, and keeping the folder to the entries of the table.
#include "scores/ReplayShelf.h"

#include <map>
#include <utility>
#include <vector>

namespace {

using EntryKey = std::pair<std::string, int>;  // name as file names carry it, score

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

EntryKey KeyOf(const ScoreEntry& entry) {
    return {ReplayFolder::NamePart(entry.GetName()), entry.GetScore()};
}

// How many rows of the table each entry has; empty slots have none.
std::map<EntryKey, int> RowsOf(LeaderBoard& board) {
    board.SortOnce();
    std::map<EntryKey, int> rows;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        if (board.GetEntry(i).GetScore() >= 0)
            ++rows[KeyOf(board.GetEntry(i))];
    return rows;
}

}  // namespace

ReplayShelf::ReplayShelf(const DataFolder& data) : folder(data.Replays()) {}

ReplayShelf::Rows ReplayShelf::Match(LeaderBoard& board) const {
    Rows rows;
    board.SortOnce();
    // The files of each entry, newest first (as listed).
    std::map<EntryKey, std::vector<const ReplayFolder::Stored*>> files;
    const std::vector<ReplayFolder::Stored> listed = folder.List();
    for (const ReplayFolder::Stored& file : listed)
        files[{file.namePart, file.score}].push_back(&file);
    std::map<EntryKey, size_t> taken;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i) {
        const ScoreEntry& entry = board.GetEntry(i);
        if (entry.GetScore() < 0)
            continue;
        const EntryKey key = KeyOf(entry);
        const auto found = files.find(key);
        size_t& next = taken[key];
        if (found != files.end() && next < found->second.size())
            rows[static_cast<size_t>(i)] = *found->second[next++];
    }
    return rows;
}

int ReplayShelf::Prune(LeaderBoard& board, const timespec& since, const std::string& own) const {
    std::map<EntryKey, int> rowsLeft = RowsOf(board);
    const std::vector<ReplayFolder::Stored> listed = folder.List();
    for (const ReplayFolder::Stored& file : listed)
        if (!own.empty() && file.path == own)
            --rowsLeft[{file.namePart, file.score}];
    int removed = 0;
    for (const ReplayFolder::Stored& file : listed) {
        if (file.path == own || !Before(file.modified, since))
            continue;  // the one just kept, or one another game kept meanwhile
        int& left = rowsLeft[{file.namePart, file.score}];
        if (left > 0) {
            --left;
            continue;
        }
        if (ReplayFolder::Remove(file))
            ++removed;
    }
    return removed;
}

ReplayFolder::Saved ReplayShelf::Keep(const std::string& name, int score, const ReplayFolder::Moment& when,
                                      const std::string& bytes, LeaderBoard& board, const timespec& since) const {
    const ReplayFolder::Saved saved = folder.Save(name, score, when, bytes);
    if (saved.saved)
        Prune(board, since, saved.path);
    return saved;
}
