// One high-score record: a player name of at most 19 characters and a score.
#pragma once

class ScoreEntry {
public:
    static constexpr int NameSize = 20;  // bytes, the terminating NUL included

    // An empty slot: name "--", score -1.
    ScoreEntry();
    // Copies at most 19 characters of the name (a null name counts as empty).
    ScoreEntry(const char* name, int score);

    const char* GetName() const { return name; }
    int GetScore() const { return score; }
    // Negative when this score is lower than the other's, zero when equal, positive when higher.
    int CompareScore(const ScoreEntry& other) const;

private:
    char name[NameSize] = "--";
    int score = -1;  // negative marks an empty slot
};
