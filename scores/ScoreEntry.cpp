// One high-score record: construction with a bounded name copy, and the score comparison.
#include "scores/ScoreEntry.h"

ScoreEntry::ScoreEntry() = default;

ScoreEntry::ScoreEntry(const char* newName, int newScore) : score(newScore) {
    int length = 0;
    if (newName != nullptr)
        while (length < NameSize - 1 && newName[length] != '\0') {
            name[length] = newName[length];
            ++length;
        }
    name[length] = '\0';
}

int ScoreEntry::CompareScore(const ScoreEntry& other) const {
    // Compared, not subtracted: the difference of two scores can overflow an int.
    if (score < other.score)
        return -1;
    return score > other.score ? 1 : 0;
}
