// The settings file: where it lives, reading and checking it, and replacing it safely.
#include "engine/Settings.h"

#include "engine/DataFolder.h"
#include "engine/SafeFileWriter.h"
#include "engine/SmallFileReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Keeps settings as key=value lines in one file and as a map in memory. Load fills the map, Get
// and Set work on it, and Set also notes the key as changed. Save reads the file again, lays only
// the changed keys over it and replaces the whole file, so values that another process wrote
// earlier under other keys are kept. Read and Set share the checks on keys and values, so that
// what is written can be read back.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A bare name lies in the current folder, and /settings in /, where cutting at the slash would
// leave an empty path.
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

// '=', '#' and blanks are kept out, because Read would split at them, skip the line or trim them
// away.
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

// Read trims values, so one with outer blanks would come back changed, and a newline would break
// the line in two. '=' may occur, and an empty value is valid.
bool Settings::ValidValue(const std::string& value) {
    if (value.size() > MaxValueLength || value != Trim(value))
        return false;
    for (const char c : value) {
        // Unsigned, as bytes from 0x80 can be negative in a char and would then count as below
        // 0x20; this way UTF-8 text passes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

Settings::FileState Settings::Read(const std::string& file, std::map<std::string, std::string>& found,
                                   std::string& reason) {
    found.clear();
    if (file.empty())
        return FileState::Missing;
    // Never blocks on a pipe at the path; only a regular file is read, and no more than a
    // settings file may hold.
    const SmallFileReader::Result read = SmallFileReader::Read(file, MaxFileSize);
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

    size_t start = 0;
    int lineNumber = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        const size_t equals = trimmed.find('=');
        const std::string key = Trim(trimmed.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trim(trimmed.substr(equals + 1));
        // One bad line discards the whole file, so half a set is never used. a=b=c passes, as key
        // a with value b=c; a lone word has no '=' and fails. Of a repeated key the last line
        // counts.
        if (equals == std::string::npos || !ValidKey(key) || !ValidValue(value)) {
            found.clear();
            reason = "line " + std::to_string(lineNumber) + " is not a setting";
            return FileState::Damaged;
        }
        found[key] = value;
    }
    return FileState::Read;
}

// Replaces the whole map, values set but not saved included, so it belongs before the first Set. A
// missing file gives no message.
Settings::FileState Settings::Load() {
    std::string reason;
    const FileState state = Read(path, values, reason);
    if (state == FileState::Unreadable)
        std::fprintf(stderr, "Settings file %s cannot be read (%s): using the defaults\n", path.c_str(), reason.c_str());
    else if (state == FileState::Damaged)
        std::fprintf(stderr, "Settings file %s is damaged (%s): using the defaults\n", path.c_str(), reason.c_str());
    return state;
}

std::string Settings::Get(const std::string& key, const std::string& fallback) const {
    const auto found = values.find(key);
    return found != values.end() ? found->second : fallback;
}

bool Settings::Set(const std::string& key, const std::string& value) {
    if (!ValidKey(key) || !ValidValue(value))
        return false;
    values[key] = value;
    changed.insert(key);
    return true;
}

// Prints only the first failure, so that repeated saves do not fill stderr, and returns false for
// Save to pass on.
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

    std::map<std::string, std::string> merged;
    std::string reason;
    const FileState state = Read(target, merged, reason);
    // Missing and Damaged go on with an empty map; a damaged file is thus replaced by the changed
    // settings alone.
    if (state == FileState::Unreadable)
        return SaveFailed("the file there cannot be read (" + reason + ") and is left as it is");
    for (const std::string& key : changed)
        merged[key] = values[key];

    if (!DataFolder::MakePrivateFolder(ParentOf(target)))
        return SaveFailed(std::string("cannot create the folder (") + std::strerror(errno) + ")");

    // Built from the map: keys come out sorted, and comment lines in the old file do not survive,
    // the heading being written anew.
    std::string content = heading.empty() ? "" : "# " + heading + "\n";
    for (const auto& [key, value] : merged)
        content += key + "=" + value + "\n";
    const SafeFileWriter::Result written = SafeFileWriter::Write(target, content);
    if (written.outcome == SafeFileWriter::Outcome::Failed ||
        written.outcome == SafeFileWriter::Outcome::AlreadyExists)
        return SaveFailed(std::string("cannot write the file (") + std::strerror(written.error) + ")");
    // Done only after a successful write: a failed Save keeps `changed`, so the next one tries the
    // same keys again. Taking the merged map also brings in what the file had gained since it was
    // loaded.
    values = std::move(merged);
    changed.clear();
    return true;
}
