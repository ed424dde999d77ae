// The settings file: where it lives, reading and checking it, and replacing it safely.
#include "engine/files/Settings.h"

#include "engine/files/DataFolder.h"
#include "engine/files/FileLock.h"
#include "engine/files/SafeFileWriter.h"
#include "engine/files/SmallFileReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string ParentOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

Settings::Settings(std::string filePath, std::string fileHeading)
    : path(std::move(filePath)), heading(std::move(fileHeading)) {}

std::string Settings::DefaultPath(const std::string& program) {
    const std::string base =
        DataFolder::PlayerFolder("XDG_CONFIG_HOME", ".config", DataFolder::Surroundings::OfThisProcess());
    return base.empty() ? "" : base + "/" + program + "/settings";
}

bool Settings::ValidKey(const std::string& key) {
    if (key.empty() || key.size() > MaxKeyLength)
        return false;
    for (const char c : key) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

bool Settings::ValidValue(const std::string& value) {
    if (value.size() > MaxValueLength || value != Trim(value))
        return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

std::string Settings::DamageOf(const std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return "it begins with a byte-order mark";
    if (text.find('\0') != std::string::npos)
        return "it holds a NUL byte";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return "it holds a control character";
    }
    const std::string trimmed = Trim(text);
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return "it has no =";
    const std::string key = Trim(trimmed.substr(0, equals));
    if (key.empty())
        return "it has no name before =";
    if (key.size() > MaxKeyLength)
        return "its name is longer than " + std::to_string(MaxKeyLength) + " characters";
    if (!ValidKey(key))
        return "its name holds a character other than a-z, A-Z, 0-9, '.', '_' and '-'";
    if (Trim(trimmed.substr(equals + 1)).size() > MaxValueLength)
        return "its value is longer than " + std::to_string(MaxValueLength) + " bytes";
    return "it is not a setting";
}

Settings::FileState Settings::ReadLines(const std::string& file, std::vector<Line>& lines,
                                        std::string& reason) {
    lines.clear();
    if (file.empty())
        return FileState::Missing;
    // Never blocks on a pipe at the path; only a regular file is read, and no more than a
    // settings file may hold.
    return SplitLines(SmallFileReader::Read(file, MaxFileSize), lines, reason);
}

Settings::FileState Settings::SplitLines(const SmallFileReader::Result& read, std::vector<Line>& lines,
                                         std::string& reason) {
    lines.clear();
    if (read.outcome == SmallFileReader::Outcome::Missing ||
        (read.outcome == SmallFileReader::Outcome::Failed && read.error == ENOTDIR))
        return FileState::Missing;
    if (read.outcome == SmallFileReader::Outcome::Failed) {
        reason = read.error == EINVAL ? "not a regular file" : std::strerror(read.error);
        return FileState::Unreadable;
    }
    if (read.cut) {
        reason = "larger than " + std::to_string(MaxFileSize) + " bytes";
        return FileState::Damaged;
    }
    const std::string& content = read.bytes;

    FileState state = FileState::Read;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        Line line;
        line.text = content.substr(start, end - start);
        start = end + 1;
        std::string text = line.text;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const std::string trimmed = Trim(text);
        if (!trimmed.empty() && trimmed[0] != '#') {
            const size_t equals = trimmed.find('=');
            const std::string key = Trim(trimmed.substr(0, equals));
            const std::string value = equals == std::string::npos ? "" : Trim(trimmed.substr(equals + 1));
            if (equals != std::string::npos && ValidKey(key) && ValidValue(value)) {
                line.key = key;
                line.value = value;
            } else {
                line.damage = DamageOf(text);
                if (state == FileState::Read) {
                    reason = "line " + std::to_string(lines.size() + 1) + " is not a setting";
                    state = FileState::Damaged;
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return state;
}

Settings::FileState Settings::Load() {
    std::string reason;
    std::vector<Line> lines;
    const FileState state = ReadLines(path, lines, reason);
    values.clear();
    entries.clear();
    lineOfKey.clear();
    damaged.clear();
    // A line that is not a setting is passed over; the others still count.
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (!line.damage.empty())
            damaged.push_back({static_cast<int>(i) + 1, line.damage});
        if (line.key.empty())
            continue;
        values[line.key] = line.value;
        const int number = static_cast<int>(i) + 1;
        entries.push_back({number, line.key, line.value});
        lineOfKey[line.key] = number;
    }
    if (state == FileState::Unreadable) {
        std::fprintf(stderr, "Settings file %s cannot be read (%s): using the defaults\n", path.c_str(), reason.c_str());
    } else if (state == FileState::Damaged && values.empty() && reason.rfind("larger than", 0) == 0) {
        // Not read whole, so not written over either: a save would lose every line past the bound.
        std::fprintf(stderr, "Settings file %s is %s: using the defaults, and the file is left as it is\n",
                     path.c_str(), reason.c_str());
        saveFailureReported = true;  // this was the one word about it
    } else if (state == FileState::Damaged)
        std::fprintf(stderr, "Settings file %s is damaged (%s): %s\n", path.c_str(), reason.c_str(),
                     values.empty() ? "using the defaults" : "its other lines are used");
    return state;
}

std::string Settings::Get(const std::string& key, const std::string& fallback) const {
    const auto found = values.find(key);
    return found != values.end() ? found->second : fallback;
}

int Settings::LineOf(const std::string& key) const {
    const auto found = lineOfKey.find(key);
    return found != lineOfKey.end() ? found->second : 0;
}

std::vector<Settings::Entry> Settings::EarlierLines(const std::string& key) const {
    std::vector<Entry> earlier;
    const int last = LineOf(key);
    for (const Entry& line : entries)
        if (line.key == key && line.number < last)
            earlier.push_back(line);
    return earlier;
}

bool Settings::Set(const std::string& key, const std::string& value) {
    if (!ValidKey(key) || !ValidValue(value))
        return false;
    values[key] = value;
    lineOfKey.erase(key);
    changed.insert(key);
    return true;
}

bool Settings::SaveFailed(const std::string& reason) {
    if (!saveFailureReported)
        std::fprintf(stderr, "Settings not saved in %s: %s\n", path.empty() ? "(no home folder)" : path.c_str(),
                     reason.c_str());
    saveFailureReported = true;
    return false;
}

bool Settings::Save() {
    if (path.empty())
        return SaveFailed("there is no home folder to keep them in");

    // A symbolic link (a settings file kept elsewhere) is followed, and its target replaced.
    std::string target = SafeFileWriter::FinalTarget(path);
    if (target.empty())
        target = path;

    // Read, merged and written under the file's lock, so that a second copy of the game saving
    // at the same moment waits, then reads what this one wrote: neither loses the other's lines.
    // A file that appeared while there was none is one another copy just created: at most this
    // many fresh starts, each of which finds the file there and locks it.
    constexpr int attempts = 3;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const FileLock lock(target, lockWait);
        if (lock.GetOutcome() == FileLock::Outcome::Unavailable && !lockFailureReported) {
            std::fprintf(stderr, "Settings file %s not locked (%s): saving without the lock\n", path.c_str(),
                         lock.Error() == EWOULDBLOCK ? "another program holds it" : std::strerror(lock.Error()));
            lockFailureReported = true;
        }
        const SaveOutcome saved = SaveUnder(lock, target);
        if (saved != SaveOutcome::Raced)
            return saved == SaveOutcome::Written;
    }
    return SaveFailed("other programs kept changing the file");
}

Settings::SaveOutcome Settings::SaveUnder(const FileLock& lock, const std::string& target) {
    timespec startedAt {};
    clock_gettime(CLOCK_REALTIME, &startedAt);
    std::vector<Line> lines;
    std::string reason;
    const FileState state =
        lock.IsLocked() ? SplitLines(SmallFileReader::ReadOpen(lock.Descriptor(), MaxFileSize), lines, reason)
                        : ReadLines(target, lines, reason);
    if (state == FileState::Unreadable) {
        SaveFailed("the file there cannot be read (" + reason + ") and is left as it is");
        return SaveOutcome::Failed;
    }
    if (state == FileState::Damaged && lines.empty()) {
        SaveFailed("the file there is " + reason + " and is left as it is");
        return SaveOutcome::Failed;
    }
    // Every line stays as it is, in its order, valid or not, but for the lines of the keys Set
    // since the last Save, which get their new values; keys the file does not hold yet go last.
    std::string content;
    if ((state == FileState::Missing || lines.empty()) && !heading.empty())
        content = "# " + heading + "\n";
    std::set<std::string> replaced;
    std::map<std::string, std::string> merged;
    for (const Line& line : lines) {
        if (!line.key.empty() && changed.count(line.key) != 0) {
            const bool crlf = !line.text.empty() && line.text.back() == '\r';
            content += line.key + "=" + values[line.key] + (crlf ? "\r\n" : "\n");
            replaced.insert(line.key);
            merged[line.key] = values[line.key];
            continue;
        }
        content += line.text + "\n";  // a last line without one gets it: a key may follow
        if (!line.key.empty())
            merged[line.key] = line.value;
    }
    for (const std::string& key : changed) {
        merged[key] = values[key];
        if (replaced.count(key) == 0)
            content += key + "=" + values[key] + "\n";
    }

    if (!DataFolder::MakePrivateFolder(ParentOf(target))) {
        SaveFailed(std::string("cannot create the folder (") + std::strerror(errno) + ")");
        return SaveOutcome::Failed;
    }

    // Temporary files of saves that a crash or a kill interrupted.
    SafeFileWriter::RemoveStaleTemporaries(target, startedAt);
    // Having found no file to lock, only a new file is made: one that appeared since is another
    // copy's, and is locked and read at the next attempt.
    const bool mayReplace = lock.GetOutcome() != FileLock::Outcome::Missing;
    const SafeFileWriter::Result written = SafeFileWriter::Write(target, content, mayReplace);
    if (written.outcome == SafeFileWriter::Outcome::AlreadyExists && !mayReplace)
        return SaveOutcome::Raced;
    if (written.outcome == SafeFileWriter::Outcome::Failed ||
        written.outcome == SafeFileWriter::Outcome::AlreadyExists) {
        SaveFailed(std::string("cannot write the file (") + std::strerror(written.error) + ")");
        return SaveOutcome::Failed;
    }
    values = std::move(merged);
    changed.clear();
    return SaveOutcome::Written;
}
