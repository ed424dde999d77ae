// Replay files on disk: names from entries and moments, the listing, safe writing and removal.
#include "engine/ReplayFolder.h"

#include "engine/SafeFileWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

namespace {

// Stores replays as files whose names carry a name part, a score and a UTC stamp, and finds them
// again from those names without opening a file. Save makes the folder, clears the leftovers of
// broken-off writes and creates the file, moving the stamp on while names are taken. List keeps
// what ParseFileName accepts, so FileName and ParseFileName must change together. With an empty
// folder path List finds nothing and Save fails with ENOENT.
constexpr size_t StampLength = 20;  // 20261217T153012.345Z
constexpr const char TemporaryMark[] = ".tmp-";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// YYYYMMDDTHHMMSS.mmmZ, digits where digits belong.
bool IsStamp(const std::string& stamp) {
    if (stamp.size() != StampLength)
        return false;
    for (size_t i = 0; i < StampLength; ++i) {
        const char c = stamp[i];
        // Indexes 8, 15 and 19 are the separators. Only the shape is checked: month 13 passes, as
        // the stamp is compared as text and not turned back into a time here.
        const bool ok = i == 8 ? c == 'T' : i == 15 ? c == '.' : i == 19 ? c == 'Z' : IsDigit(c);
        if (!ok)
            return false;
    }
    return true;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The entries of a folder by name, at most `limit` of them; empty when it cannot be read.
std::vector<std::string> EntriesOf(const std::string& folder, size_t limit) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    // The limit counts other files too, not just replays. readdir promises no order, so beyond the
    // limit it is open which names are left out.
    while (names.size() < limit) {
        const dirent* entry = readdir(directory);
        if (entry == nullptr)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(directory);
    return names;
}

}  // namespace

ReplayFolder::Moment ReplayFolder::Moment::Now() {
    Moment now;
    clock_gettime(CLOCK_REALTIME, &now.time);
    return now;
}

// UTC with fixed-width fields, so that comparing two stamps as text compares their times (up to
// the year 9999). Nanoseconds are cut, not rounded: 345999999 gives 345, so the field stays at
// three digits.
std::string ReplayFolder::Moment::Stamp() const {
    tm utc{};
    const time_t seconds = time.tv_sec;
    gmtime_r(&seconds, &utc);
    char text[40] = "";
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(time.tv_nsec / 1000000));
    return text;
}

std::string ReplayFolder::Moment::Text() const {
    tm utc{};
    const time_t seconds = time.tv_sec;
    gmtime_r(&seconds, &utc);
    char text[40] = "";
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Carries full seconds over, as tv_nsec must stay below 1000000000: 999000000 plus 2 ms is
// 1001000000, which becomes one more second and 1000000 ns.
ReplayFolder::Moment ReplayFolder::Moment::Later(int ms) const {
    Moment later = *this;
    long nanoseconds = later.time.tv_nsec + static_cast<long>(ms) * 1000000L;
    later.time.tv_sec += static_cast<time_t>(nanoseconds / 1000000000L);
    later.time.tv_nsec = nanoseconds % 1000000000L;
    return later;
}

ReplayFolder::ReplayFolder(DataFolder::File replayFolder) : folder(std::move(replayFolder)) {}

// Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores. No '-' or '/' gets
// through: the first would confuse ParseFileName, the second would lead into another folder.
// "Ann-Lee" gives "Ann_Lee". The limit of 19 is also the one ParseFileName accepts.
std::string ReplayFolder::NamePart(const std::string& name) {
    std::string part;
    for (char c : name) {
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
    // In the stem Bee-120-20261217T153012.345Z (28 characters) the '-' at 7 ends the front,
    // Bee-120, whose last '-' at 3 parts name from score. The shortest stem has 24 characters,
    // with one for the name and one digit; the size test also keeps the index from wrapping.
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
    // Ten digits hold INT_MAX (2147483647), and even 9999999999 fits the long long below, so the
    // sum cannot overflow before it is compared.
    if (namePart.size() > 19 || digits.size() > 10)
        return false;
    for (char c : namePart)
        if (!IsLetterOrDigit(c) && c != '_')
            return false;
    long long score = 0;
    for (char c : digits) {
        if (!IsDigit(c))
            return false;
        score = score * 10 + (c - '0');
    }
    if (score > INT_MAX)
        return false;
    stored.namePart = namePart;
    stored.score = static_cast<int>(score);
    stored.stamp = stamp;
    return true;
}

std::vector<ReplayFolder::Stored> ReplayFolder::List() const {
    std::vector<Stored> files;
    if (folder.path.empty())
        return files;
    for (const std::string& name : EntriesOf(folder.path, EntryLimit)) {
        Stored stored;
        if (!ParseFileName(name, stored))
            continue;
        stored.path = Join(folder.path, name);
        stored.shownName = Join(folder.shownName, name);
        struct stat info {};
        // stat follows links, so a link to a regular file is listed. A file that went away since
        // the folder was read is skipped.
        if (stat(stored.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        stored.modified = info.st_mtim;
        files.push_back(std::move(stored));
    }
    // Newest first, so that the cut to ListLimit drops the oldest. Equal stamps are ordered by
    // path, which makes the result independent of the folder's order.
    std::sort(files.begin(), files.end(), [](const Stored& a, const Stored& b) {
        if (a.stamp != b.stamp)
            return a.stamp > b.stamp;
        return a.path < b.path;
    });
    if (files.size() > ListLimit)
        files.resize(ListLimit);
    return files;
}

bool ReplayFolder::MakeFolder() const {
    // The result of MakePrivateFolder is not used: the stat below decides. EEXIST goes on to it as
    // well, since a plain file could have the name. On failure errno holds the reason, which Save
    // reads right after.
    if (!folder.privateFolder.empty())
        DataFolder::MakePrivateFolder(folder.privateFolder);
    else if (mkdir(folder.path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (stat(folder.path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

void ReplayFolder::RemoveCrashedWrites(const timespec& startedAt) const {
    // A temporary file's name is its target's name, the mark and six letters; each target's
    // leftovers are removed by the writer's own clean-up, which spares live writes.
    std::set<std::string> targets;
    for (const std::string& name : EntriesOf(folder.path, EntryLimit)) {
        const size_t mark = name.rfind(TemporaryMark);
        if (mark == std::string::npos || !EndsWith(name.substr(0, mark), Extension))
            continue;
        targets.insert(name.substr(0, mark));
    }
    for (const std::string& target : targets)
        SafeFileWriter::RemoveStaleTemporaries(Join(folder.path, target), startedAt);
}

ReplayFolder::Saved ReplayFolder::Save(const std::string& name, int score, const Moment& when,
                                       const std::string& bytes) const {
    Saved result;
    if (folder.path.empty()) {
        result.error = ENOENT;
        return result;
    }
    if (!MakeFolder()) {
        result.error = errno;
        return result;
    }
    RemoveCrashedWrites(Moment::Now().time);
    // Attempt 0 uses the moment itself, each further one a stamp a millisecond later: with 345Z at
    // the end taken, 346Z is tried. Only a taken name is retried; any other failure ends the loop.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string fileName = FileName(name, score, when.Later(attempt).Stamp());
        const std::string path = Join(folder.path, fileName);
        // Never through a link planted at the name: the file is made at the name itself, in
        // this folder, and a taken name (a dangling link included) is passed over.
        const SafeFileWriter::Result written = SafeFileWriter::Create(path, bytes);
        if (written.outcome == SafeFileWriter::Outcome::AlreadyExists)
            continue;
        if (written.outcome != SafeFileWriter::Outcome::Created) {
            result.error = written.error;
            return result;
        }
        result.saved = true;
        result.path = path;
        result.shownName = Join(folder.shownName, fileName);
        return result;
    }
    result.error = EEXIST;
    return result;
}

// A file that is already gone counts as removed. unlink takes away the name itself, so a listed
// link goes and its target stays.
bool ReplayFolder::Remove(const Stored& file) {
    return unlink(file.path.c_str()) == 0 || errno == ENOENT;
}

SmallFileReader::Result ReplayFolder::Read(const std::string& path, size_t limit) {
    return SmallFileReader::Read(path, limit);
}
