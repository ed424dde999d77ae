// The score table's file: reading it without trusting it, and replacing it safely.
#include "scores/LeaderBoard.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int WordSize = 1024;  // bytes of the word buffer, the terminating NUL included

// The separators of the file's words: space, tab, line feed, vertical tab, form feed, carriage
// return. A NUL byte is not one: it belongs to the word it stands in (see ReadWord).
bool IsSeparator(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips separators, then reads one word into `word`: its first 1023 bytes are kept, the rest of
// a longer word is read and dropped. The word's text ends at its first NUL byte, if it has one.
// Returns false when the end of the file (or a read error) comes before any word.
bool ReadWord(std::FILE* file, char (&word)[WordSize]) {
    int c = std::getc(file);
    while (c != EOF && IsSeparator(c))
        c = std::getc(file);
    if (c == EOF)
        return false;
    int length = 0;
    while (c != EOF && !IsSeparator(c)) {
        if (length < WordSize - 1)
            word[length++] = static_cast<char>(c);
        c = std::getc(file);
    }
    word[length] = '\0';
    return true;
}

// The score of a word: its leading decimal digits with an optional sign, 0 when it has none.
// Values beyond the int range are held at its ends instead of wrapping round.
int ScoreOfWord(const char* word) {
    const long value = std::strtol(word, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The name as one word of the file, so that the reader finds every pair again: an empty name
// becomes "--", the name of an empty slot, and each separator inside a name becomes '_'.
void NameAsWord(const char* name, char (&word)[ScoreEntry::NameSize]) {
    int length = 0;
    for (; length < ScoreEntry::NameSize - 1 && name[length] != '\0'; ++length)
        word[length] = IsSeparator(static_cast<unsigned char>(name[length])) ? '_' : name[length];
    word[length] = '\0';
    if (length == 0)
        std::snprintf(word, sizeof word, "%s", "--");
}

}  // namespace

bool LeaderBoard::Load() {
    std::FILE* file = std::fopen(scoreFile.path.c_str(), "r");
    if (file == nullptr) {
        std::printf("Error: Couldn't load file \"%s\"", scoreFile.shownName.c_str());
        return false;
    }
    // Read into a table of empty slots and take it only when the whole read went well.
    ScoreEntry loaded[EntryCount];
    int pairs = 0;
    char word[WordSize] = "";
    ScoreEntry pending;  // the name read last, waiting for its score
    bool namePending = false;
    // Pairs beyond the table's slots are of no use, so reading stops once it is full. A name
    // that the end of the file leaves without a score is dropped.
    while (pairs < entryCount && ReadWord(file, word)) {
        if (namePending)
            loaded[pairs++] = ScoreEntry(pending.GetName(), ScoreOfWord(word));
        else
            pending = ScoreEntry(word, 0);  // keeps the first 19 characters
        namePending = !namePending;
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) {
        // Opened but not readable (a folder of that name, an I/O error): treated like a missing file.
        std::printf("Error: Couldn't load file \"%s\"", scoreFile.shownName.c_str());
        return false;
    }
    for (int i = 0; i < entryCount; ++i)
        entries[i] = loaded[i];
    return true;
}

bool LeaderBoard::Save() {
    // The player's own data folder is made on the first save.
    DataFolder::MakePrivateFolder(scoreFile.privateFolder);
    std::FILE* file = std::fopen(tempFileName.c_str(), "w");
    bool written = file != nullptr;
    if (written) {
        for (int i = 0; i < entryCount && written; ++i) {
            if (entries[i].GetScore() < 0)
                continue;  // an empty slot
            char name[ScoreEntry::NameSize] = "";
            NameAsWord(entries[i].GetName(), name);
            written = std::fprintf(file, "%s\n%d\n", name, entries[i].GetScore()) >= 0;
        }
        // The data must be on the disk before the rename makes it the table's file.
        written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
        written = std::fclose(file) == 0 && written;
        written = written && std::rename(tempFileName.c_str(), scoreFile.path.c_str()) == 0;
        if (!written)
            std::remove(tempFileName.c_str());
    }
    if (!written)
        std::printf("Error: Couldn't load file \"%s\" - for writing operation", scoreFile.shownName.c_str());
    return written;
}
