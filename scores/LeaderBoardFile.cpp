// The score table's file: reading it without trusting it, saving it safely, and entering a score
// into it while other games may be doing the same.
#include "scores/LeaderBoard.h"

#include "engine/files/FileLock.h"
#include "engine/files/SafeFileWriter.h"
#include "engine/files/SmallFileReader.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int WordSize = 1024;  // bytes of the word buffer, the terminating NUL included

// The separators of the file's words: space, tab, line feed, vertical tab, form feed, carriage
// return. A NUL byte is not one: it belongs to the word it stands in (see ReadWord).
bool IsSeparator(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips separators from `at`, then reads one word into `word`: its first 1023 bytes are kept,
// the rest of a longer word is passed over. The word's text ends at its first NUL byte, if it has
// one. Returns false when the bytes end before any word.
bool ReadWord(const std::string& bytes, size_t& at, char (&word)[WordSize]) {
    while (at < bytes.size() && IsSeparator(static_cast<unsigned char>(bytes[at])))
        ++at;
    if (at == bytes.size())
        return false;
    int length = 0;
    while (at < bytes.size() && !IsSeparator(static_cast<unsigned char>(bytes[at]))) {
        if (length < WordSize - 1)
            word[length++] = bytes[at];
        ++at;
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

// Why the file could not be written, in a few words for the notice under the table.
std::string ProblemOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "the score file is write-protected";
    case EROFS:
        return "the score file is on a read-only disk";
    case EFBIG:
        return "the file size limit is reached";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EEXIST:
        return "other games kept changing the file";
    default:
        return std::strerror(error);
    }
}

const char* const Unreadable = "the score file cannot be read";
const char* const NotATable = "the file given is not a score table";

// Whether a score word is one the table writes: decimal digits, with an optional sign, and
// nothing else.
bool IsScoreWord(const char* word) {
    const char* digits = word + (word[0] == '+' || word[0] == '-' ? 1 : 0);
    if (*digits == '\0')
        return false;
    for (; *digits != '\0'; ++digits)
        if (*digits < '0' || *digits > '9')
            return false;
    return true;
}

// Whether the bytes hold words of which no pair is an entry (a name, then a score word): a file
// that is something else (the settings, a letter), which a save would destroy. A file with no
// word at all is an empty table.
bool HoldsNoEntry(const std::string& bytes) {
    size_t at = 0;
    char name[WordSize] = "";
    char score[WordSize] = "";
    bool anyWord = false;
    while (ReadWord(bytes, at, name)) {
        anyWord = true;
        if (!ReadWord(bytes, at, score))
            break;
        if (IsScoreWord(score))
            return false;
    }
    return anyWord;
}

}  // namespace

void LeaderBoard::ReadTable(const std::string& bytes) {
    ScoreEntry loaded[EntryCount];
    int pairs = 0;
    size_t at = 0;
    char word[WordSize] = "";
    ScoreEntry pending;  // the name read last, waiting for its score
    bool namePending = false;
    // Pairs beyond the table's slots are of no use, so reading stops once it is full. A name
    // that the end of the file leaves without a score is dropped.
    while (pairs < entryCount && ReadWord(bytes, at, word)) {
        if (namePending)
            loaded[pairs++] = ScoreEntry(pending.GetName(), ScoreOfWord(word));
        else
            pending = ScoreEntry(word, 0);  // keeps the first 19 characters
        namePending = !namePending;
    }
    for (int i = 0; i < entryCount; ++i)
        entries[i] = loaded[i];
}

std::string LeaderBoard::TableText() const {
    std::string text;
    for (int i = 0; i < entryCount; ++i) {
        if (entries[i].GetScore() < 0)
            continue;  // an empty slot
        char name[ScoreEntry::NameSize] = "";
        NameAsWord(entries[i].GetName(), name);
        char line[ScoreEntry::NameSize + 16] = "";
        std::snprintf(line, sizeof line, "%s\n%d\n", name, entries[i].GetScore());
        text += line;
    }
    return text;
}

bool LeaderBoard::Load() {
    // Read whole into memory first (bounded), so the table changes only when the read went well.
    const SmallFileReader::Result read = SmallFileReader::Read(scoreFile.path, ReadLimit);
    if (read.outcome != SmallFileReader::Outcome::Read) {
        lastLoad = read.outcome == SmallFileReader::Outcome::Missing ? LoadOutcome::Missing
                                                                      : LoadOutcome::Failed;
        std::printf("Error: Couldn't load file \"%s\"", scoreFile.shownName.c_str());
        return false;
    }
    if (notATable || HoldsNoEntry(read.bytes)) {
        std::printf("Error: Couldn't load file \"%s\"", scoreFile.shownName.c_str());
        return RefuseAsNoTable();
    }
    ReadTable(read.bytes);
    lastLoad = LoadOutcome::Loaded;
    return true;
}

bool LeaderBoard::RefuseAsNoTable() {
    if (!notATable)
        std::fprintf(stderr, "Score file \"%s\" holds no scores: it is left as it is, and no score is kept\n",
                     scoreFile.shownName.c_str());
    notATable = true;
    ReadTable("");
    sorted = false;
    SortOnce();
    lastLoad = LoadOutcome::NotATable;
    SetNotice("The score file is not a score table: no score is kept");
    return false;
}

bool LeaderBoard::SaveFailed(const std::string& why) {
    saveProblem = why;
    std::printf("Error: Couldn't load file \"%s\" - for writing operation", scoreFile.shownName.c_str());
    return false;
}

void LeaderBoard::ReportNoLock(const FileLock& lock) const {
    std::fprintf(stderr, "Score file \"%s\" not locked (%s): saving without the lock\n",
                 scoreFile.shownName.c_str(),
                 lock.Error() == EWOULDBLOCK ? "another program holds it" : std::strerror(lock.Error()));
}

LeaderBoard::StoreOutcome LeaderBoard::Store(const FileLock& lock) {
    timespec started {};
    clock_gettime(CLOCK_REALTIME, &started);
    DataFolder::MakePrivateFolder(scoreFile.privateFolder);  // a player's own folder, made at the first save
    SafeFileWriter::RemoveStaleTemporaries(scoreFile.path, started);
    const bool mayReplace = lock.GetOutcome() != FileLock::Outcome::Missing;
    const SafeFileWriter::Result written = SafeFileWriter::Write(scoreFile.path, TableText(), mayReplace);
    storeError = written.error;
    switch (written.outcome) {
    case SafeFileWriter::Outcome::Created:
    case SafeFileWriter::Outcome::Replaced:
    case SafeFileWriter::Outcome::WrittenInPlace:
        return StoreOutcome::Written;
    case SafeFileWriter::Outcome::AlreadyExists:
        return StoreOutcome::Raced;
    default:
        return StoreOutcome::Failed;
    }
}

// A file that appeared while there was none is one another game just created: at most this many
// fresh starts, each of which finds the file there.
constexpr int StoreAttempts = 3;

bool LeaderBoard::Save() {
    // What the last Load could not read is never overwritten: it may hold every earlier score.
    saveProblem.clear();
    if (lastLoad == LoadOutcome::Failed)
        return SaveFailed(Unreadable);
    if (notATable)
        return SaveFailed(NotATable);
    for (int attempt = 0; attempt < StoreAttempts; ++attempt) {
        const FileLock lock(scoreFile.path, lockWait);
        if (lock.GetOutcome() == FileLock::Outcome::Unreadable)
            return SaveFailed(Unreadable);  // not a regular file this process may read: left as it is
        if (lock.GetOutcome() == FileLock::Outcome::Unavailable)
            ReportNoLock(lock);
        const StoreOutcome stored = Store(lock);
        if (stored != StoreOutcome::Raced)
            return stored == StoreOutcome::Written || SaveFailed(ProblemOf(storeError));
    }
    return SaveFailed(ProblemOf(EEXIST));
}

void LeaderBoard::Reload(const FileLock& lock) {
    const SmallFileReader::Result read = lock.IsLocked()
                                             ? SmallFileReader::ReadOpen(lock.Descriptor(), ReadLimit)
                                             : SmallFileReader::Read(scoreFile.path, ReadLimit);
    switch (read.outcome) {
    case SmallFileReader::Outcome::Read:
        if (notATable || HoldsNoEntry(read.bytes)) {
            RefuseAsNoTable();
            return;
        }
        ReadTable(read.bytes);
        lastLoad = LoadOutcome::Loaded;
        break;
    case SmallFileReader::Outcome::Missing:
        ReadTable("");
        lastLoad = LoadOutcome::Missing;
        break;
    default:
        lastLoad = LoadOutcome::Failed;  // the table in memory stays; Save will refuse
        return;
    }
    sorted = false;
    SortOnce();
}

bool LeaderBoard::Submit(ScoreEntry entry) {
    saveProblem.clear();
    SortOnce();
    for (int attempt = 0; attempt < StoreAttempts; ++attempt) {
        const FileLock lock(scoreFile.path, lockWait);
        if (lock.GetOutcome() == FileLock::Outcome::Unavailable)
            ReportNoLock(lock);
        Reload(lock);
        if (notATable)
            return SaveFailed(NotATable);  // never written over, for the rest of the run
        ScoreEntry& last = entries[entryCount - 1];
        if (entry.CompareScore(last) < 0)
            return false;  // not good enough: the file stays as it is
        last = entry;
        sorted = false;
        SortOnce();
        if (lastLoad == LoadOutcome::Failed)
            return SaveFailed(Unreadable);
        const StoreOutcome stored = Store(lock);
        if (stored == StoreOutcome::Failed)
            return SaveFailed(ProblemOf(storeError));
        if (stored == StoreOutcome::Written)
            return true;
    }
    return SaveFailed(ProblemOf(EEXIST));
}

std::string LeaderBoard::StoredName(const char* name) {
    char word[ScoreEntry::NameSize] = "";
    NameAsWord(name != nullptr ? name : "", word);
    return word;
}

bool LeaderBoard::ShowUnsaved(const ScoreEntry& entry, const std::string& why) {
    SortOnce();
    ScoreEntry& last = entries[entryCount - 1];
    if (entry.CompareScore(last) < 0)
        return false;
    last = entry;
    sorted = false;
    SortOnce();
    SetNotice("Score not saved: " + why);
    return true;
}
