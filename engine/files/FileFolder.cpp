// A folder of files on disk: the listing, safe writing and removal.
#include "engine/files/FileFolder.h"

#include "engine/platform/CalendarMoment.h"
#include "engine/files/SafeFileWriter.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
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

FileFolder::FileFolder(DataFolder::File fileFolder, std::string fileExtension)
    : folder(std::move(fileFolder)), extension(std::move(fileExtension)) {}

std::vector<FileFolder::Stored> FileFolder::List(const std::function<bool(const std::string& name)>& accept) const {
    std::vector<Stored> files;
    if (folder.path.empty())
        return files;
    for (const std::string& name : EntriesOf(folder.path, EntryLimit)) {
        if (!EndsWith(name, extension) || !accept(name))
            continue;
        Stored stored;
        stored.name = name;
        stored.path = Join(folder.path, name);
        stored.shownName = Join(folder.shownName, name);
        struct stat info {};
        if (stat(stored.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        stored.modified = info.st_mtim;
        files.push_back(std::move(stored));
    }
    return files;
}

bool FileFolder::MakeFolder() const {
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

void FileFolder::RemoveCrashedWrites(const timespec& startedAt) const {
    // A temporary file's name is its target's name, the mark and six letters; each target's
    // leftovers are removed by the writer's own clean-up, which spares live writes.
    std::set<std::string> targets;
    for (const std::string& name : EntriesOf(folder.path, EntryLimit)) {
        const size_t mark = name.rfind(SafeFileWriter::TemporaryMark);
        if (mark == std::string::npos || !EndsWith(name.substr(0, mark), extension))
            continue;
        targets.insert(name.substr(0, mark));
    }
    for (const std::string& target : targets)
        SafeFileWriter::RemoveStaleTemporaries(Join(folder.path, target), startedAt);
}

FileFolder::Saved FileFolder::Save(const std::function<std::string(int attempt)>& nameOf,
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
    RemoveCrashedWrites(CalendarMoment::Now().time);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const std::string fileName = nameOf(attempt);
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

bool FileFolder::Remove(const Stored& file) {
    return unlink(file.path.c_str()) == 0 || errno == ENOENT;
}

SmallFileReader::Result FileFolder::Read(const std::string& path, size_t limit) {
    return SmallFileReader::Read(path, limit);
}
