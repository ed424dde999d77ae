// Replay files by name: names from entries and moments, the listing in order, saving and removal.
#include "scores/ReplayFolder.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Builds replay file names, reads them back, and lists, saves and removes the files through the
// `files` member. `FileName` joins a cleaned name, a score and a stamp, and `ParseFileName` takes
// such a name apart again. `List` uses that parser twice, first as the filter that picks files and
// then to fill each record. Sorting and pairing by name rely on both directions agreeing, so a
// change to the format has to be made in both.
constexpr size_t StampLength = 20;  // 20261217T153012.345Z

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// YYYYMMDDTHHMMSS.mmmZ, digits where digits belong.
bool IsStamp(const std::string& stamp) {
    if (stamp.size() != StampLength)
        return false;
    for (size_t i = 0; i < StampLength; ++i) {
        const char c = stamp[i];
        // Only the shape is checked, not the calendar: a month of 99 passes.
        const bool ok = i == 8 ? c == 'T' : i == 15 ? c == '.' : i == 19 ? c == 'Z' : IsDigit(c);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

ReplayFolder::ReplayFolder(DataFolder::File replayFolder) : files(std::move(replayFolder), Extension) {}

std::string ReplayFolder::NamePart(const std::string& name) {
    std::string part;
    for (char c : name) {
        // 19 is also the longest name a `ScoreEntry` holds. Bytes are counted, so a letter of two
        // UTF-8 bytes becomes two '_'.
        if (part.size() == 19)
            break;
        part += IsLetterOrDigit(c) ? c : '_';
    }
    return part.empty() ? "_" : part;
}

std::string ReplayFolder::FileName(const std::string& name, int score, const std::string& stamp) {
    return NamePart(name) + "-" + std::to_string(score) + "-" + stamp + Extension;
}

bool ReplayFolder::ParseFileName(const std::string& fileName, Stored& stored) {
    const std::string extension = Extension;
    if (!EndsWith(fileName, extension))
        return false;
    // For kiwi7-1234-20261217T153012.345Z the stem has 31 characters, so the dash before the stamp
    // is at 31 - 20 - 1 = 10. The shortest stem has 24: one name character, a dash, one digit, a
    // dash and the stamp.
    const std::string stem = fileName.substr(0, fileName.size() - extension.size());
    // From the right: the stamp, then the score; the name is the rest (it has no '-').
    if (stem.size() < StampLength + 4 || stem[stem.size() - StampLength - 1] != '-')
        return false;
    const std::string stamp = stem.substr(stem.size() - StampLength);
    if (!IsStamp(stamp))
        return false;
    const std::string front = stem.substr(0, stem.size() - StampLength - 1);
    const size_t dash = front.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == front.size())
        return false;
    const std::string namePart = front.substr(0, dash);
    const std::string digits = front.substr(dash + 1);
    if (namePart.size() > 19 || digits.size() > 10)
        return false;
    // A '-' is refused too, so a name made with a negative score, such as kiwi--5 before the
    // stamp, does not parse.
    for (char c : namePart)
        if (!IsLetterOrDigit(c) && c != '_')
            return false;
    // At most ten digits get here, so the sum fits a long long and can be compared with INT_MAX
    // before it is narrowed.
    long long score = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return false;
        score = score * 10 + (c - '0');
    }
    if (score > INT_MAX)
        return false;
    // Written only after every check has passed: a refused name leaves `stored` as it was.
    stored.namePart = namePart;
    stored.score = static_cast<int>(score);
    stored.stamp = stamp;
    return true;
}

std::vector<ReplayFolder::Stored> ReplayFolder::List() const {
    std::vector<Stored> replays;
    for (const FileFolder::Stored& file : files.List([](const std::string& name) {
             Stored unused;
             return ParseFileName(name, unused);
         })) {
        Stored stored;
        ParseFileName(file.name, stored);
        stored.path = file.path;
        stored.shownName = file.shownName;
        stored.modified = file.modified;
        replays.push_back(std::move(stored));
    }
    // Stamps have a fixed width with the largest unit first, so comparing them as text orders them
    // by time.
    std::sort(replays.begin(), replays.end(), [](const Stored& a, const Stored& b) {
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        return a.path < b.path;
    });
    // Cut after sorting, so the replays dropped are the oldest.
    if (replays.size() > ListLimit)
        replays.resize(ListLimit);
    return replays;
}

ReplayFolder::Saved ReplayFolder::Save(const std::string& name, int score, const Moment& when,
                                       const std::string& bytes) const {
    return files.Save([&](int attempt) { return FileName(name, score, when.Later(attempt).Stamp()); }, bytes);
}

bool ReplayFolder::Remove(const Stored& file) {
    // Only the path is handed on; the other fields of the listed replay play no part in the
    // removal.
    FileFolder::Stored found;
    found.path = file.path;
    return FileFolder::Remove(found);
}

SmallFileReader::Result ReplayFolder::Read(const std::string& path, size_t limit) {
    return FileFolder::Read(path, limit);
}
