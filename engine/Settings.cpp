// The settings file: where it lives, reading and checking it, and replacing it in one rename.
#include "engine/Settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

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

// Creates every missing folder of the path with mode 0700. True when the path is a folder.
bool MakeFolders(const std::string& folder) {
    for (size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/')
            continue;
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = ::write(fd, content.data() + done, content.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

Settings::Settings(std::string filePath) : path(std::move(filePath)) {}

std::string Settings::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (IsAbsolute(config))
        return std::string(config) + "/trundlebeak/settings";
    const char* home = std::getenv("HOME");
    if (!IsAbsolute(home)) {
        const struct passwd* user = ::getpwuid(::getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (!IsAbsolute(home))
        return "";
    return std::string(home) + "/.config/trundlebeak/settings";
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

Settings::FileState Settings::Read(const std::string& file, std::map<std::string, std::string>& found,
                                   std::string& reason) {
    found.clear();
    if (file.empty())
        return FileState::Missing;
    // Non-blocking, so that a pipe at the path cannot hold the game up; only a regular file is read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileState::Missing;
        reason = std::strerror(errno);
        return FileState::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return FileState::Unreadable;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return FileState::Unreadable;
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
        if (content.size() > MaxFileSize) {
            ::close(fd);
            reason = "larger than " + std::to_string(MaxFileSize) + " bytes";
            return FileState::Damaged;
        }
    }
    ::close(fd);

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
        if (equals == std::string::npos || !ValidKey(key) || !ValidValue(value)) {
            found.clear();
            reason = "line " + std::to_string(lineNumber) + " is not a setting";
            return FileState::Damaged;
        }
        found[key] = value;
    }
    return FileState::Read;
}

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
    std::string target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr)
            target = resolved;
    }

    std::map<std::string, std::string> merged;
    std::string reason;
    const FileState state = Read(target, merged, reason);
    if (state == FileState::Unreadable)
        return SaveFailed("the file there cannot be read (" + reason + ") and is left as it is");
    for (const std::string& key : changed)
        merged[key] = values[key];

    const std::string folder = ParentOf(target);
    if (!MakeFolders(folder))
        return SaveFailed(std::string("cannot create the folder (") + std::strerror(errno) + ")");

    std::string content = "# El Trundlebeak's settings, one key=value a line; the game rewrites this file.\n";
    for (const auto& [key, value] : merged)
        content += key + "=" + value + "\n";

    std::string temporary = folder + "/.settings-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return SaveFailed(std::string("cannot write in the folder (") + std::strerror(errno) + ")");
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        return SaveFailed(std::string("cannot write the file (") + std::strerror(written ? errno : writeError) + ")");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return SaveFailed(std::string("cannot replace the file (") + std::strerror(renameError) + ")");
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    values = std::move(merged);
    changed.clear();
    return true;
}
