// The data folder: the search in its order, the score file's place, file names and private folders.
#include "engine/files/DataFolder.h"

#include "engine/files/SmallFileReader.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder name as messages and paths show it: absolute, without "." or ".." parts and
// without a trailing slash.
std::string Tidy(const std::string& folder) {
    // The error code picks the overload that doesn't throw, so a failing lookup of the working
    // folder ends in an empty name and not an exception.
    std::error_code ignored;
    fs::path tidy = fs::absolute(fs::path(folder), ignored).lexically_normal();
    // Normalising keeps a trailing slash as an empty last part: "/games/bee/" has no filename, and
    // its parent path is "/games/bee". The root is left alone, as the slash is its whole name.
    if (!tidy.has_filename() && tidy.has_parent_path() && tidy != tidy.root_path())
        tidy = tidy.parent_path();
    return tidy.string();
}

// Symbolic links are followed, and a lookup error counts as "not a folder", so the search in Find
// simply moves on to its next place.
bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && fs::is_directory(path, ignored);
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// A folder given by option or variable: nothing if it is usable, else why not.
std::string Unusable(const std::string& folder, const std::string& givenBy) {
    // Takes its type from one status call, so both checks below judge the same answer; the error
    // code keeps a missing folder from throwing.
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::is_directory(status))
        return "";
    const std::string what = fs::exists(status) ? "is not a folder" : "does not exist";
    return std::string("the data folder '") + folder + "' (" + givenBy + ") " + what;
}

// The installed game's score file: one per player, in their own data folder.
DataFolder::File PlayerScoreFile(const DataFolder::Names& names, const DataFolder::Surroundings& surroundings) {
    if (names.scoreFile.empty())
        return {};
    const std::string base = DataFolder::PlayerFolder("XDG_DATA_HOME", ".local/share", surroundings);
    if (base.empty()) {
        // No home at all: the scores cannot be kept, and their messages say where they would be.
        return {"", "~/.local/share/" + names.program + "/" + names.scoreFile, ""};
    }
    // Tidy also folds the double slash that arises when the base ends in one: "/data/" and "bee"
    // give "/data/bee". The same folder is returned as the private one, which later makes Replays
    // mark its own folder private.
    const std::string folder = Tidy(base + "/" + names.program);
    const std::string file = folder + "/" + names.scoreFile;
    return {file, file, folder};
}

}  // namespace

std::string DataFolder::PlayerFolder(const char* variable, const char* inHome, const Surroundings& surroundings) {
    const std::string base = surroundings.environment(variable);
    // A relative value is treated like an unset one, since it would make the place depend on the
    // working folder.
    if (IsAbsolute(base))
        return base;
    std::string home = surroundings.environment("HOME");
    if (!IsAbsolute(home))
        home = surroundings.accountHome;
    return IsAbsolute(home) ? home + "/" + inHome : "";
}

DataFolder::DataFolder(Names fileNames) : names(std::move(fileNames)) {
    // Reads the member, because the parameter was moved from. Named can be used here, as folder
    // and origin already hold their defaults: both path and shown name become "assets/" plus the
    // name.
    if (!names.scoreFile.empty())
        scores = Named(names.scoreFile);
}

DataFolder::DataFolder(Names fileNames, std::string dataFolder, Origin foundBy, File scoreFile)
    : names(std::move(fileNames)), folder(std::move(dataFolder)), origin(foundBy), scores(std::move(scoreFile)) {}

std::string DataFolder::SourceAssetsNamedIn(const std::string& programFolder, const std::string& markerName) {
    if (programFolder.empty() || markerName.empty())
        return "";
    const SmallFileReader::Result marker = SmallFileReader::Read(programFolder + "/" + markerName, 4096);
    // A marker that was cut at 4096 bytes is refused whole, since a shortened path could name a
    // different folder.
    if (marker.outcome != SmallFileReader::Outcome::Read || marker.cut)
        return "";
    // Without a newline, find gives npos and substr takes the whole text, so the line may end with
    // the file. A carriage return left by a CRLF ending is dropped next.
    std::string folder = marker.bytes.substr(0, marker.bytes.find('\n'));
    if (!folder.empty() && folder.back() == '\r')
        folder.pop_back();
    return IsAbsolute(folder) ? folder : "";
}

DataFolder::Surroundings DataFolder::Surroundings::OfThisProcess(const std::string& sourceMarker) {
    Surroundings surroundings;
    surroundings.environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    std::error_code error;
    // When the link can't be read, programFolder stays empty; the marker is then not looked for,
    // and Find skips both places beside the program.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        surroundings.programFolder = program.parent_path().string();
    // Needs programFolder, so it has to follow the link lookup above.
    surroundings.sourceAssets = SourceAssetsNamedIn(surroundings.programFolder, sourceMarker);

    // sysconf gives -1 when the system states no limit, hence the fallback size.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with a null `found`, so both are checked. pw_dir points into
    // `buffer`, so it is copied into accountHome before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        surroundings.accountHome = found->pw_dir;
    return surroundings;
}

std::optional<DataFolder> DataFolder::Find(const Names& names, const std::string& dataDirOption,
                                           const std::string& scoresOption, const Surroundings& surroundings,
                                           std::string& message) {
    message.clear();
    std::string folder;
    // The last two places of the search leave this value as it is; only the first three set
    // another origin.
    Origin origin = Origin::SourceTree;
    const std::string fromEnvironment =
        names.environmentVariable.empty() ? "" : surroundings.environment(names.environmentVariable.c_str());
    const std::string& program = surroundings.programFolder;
    // With an empty program folder this would be a path from the root, "/../share/...", so the
    // branch using it tests `program` first.
    const std::string installed = names.program.empty() ? "" : program + "/../share/" + names.program;
    if (!dataDirOption.empty()) {
        folder = Tidy(dataDirOption);
        origin = Origin::Option;
        message = Unusable(folder, names.option);
    } else if (!fromEnvironment.empty()) {
        folder = Tidy(fromEnvironment);
        origin = Origin::Environment;
        message = Unusable(folder, names.environmentVariable);
    } else if (!program.empty() && IsFolder(installed)) {
        folder = Tidy(installed);
        origin = Origin::Installed;
    } else if (!program.empty() && IsFolder(program + "/../assets")) {
        folder = Tidy(program + "/../assets");
    } else {
        folder = surroundings.sourceAssets.empty() ? std::string() : Tidy(surroundings.sourceAssets);
        const std::string hint = names.option.empty() ? "" : " (" + names.option + " DIR names one)";
        if (folder.empty())
            message = "no data folder beside the program: the game runs without pictures and font" + hint;
        else if (!IsFolder(folder))
            message = "no data folder beside the program, nor the source tree's '" + folder +
                      "': the game runs without pictures and font" + hint;
    }
    // For these two origins a message is a refusal. For the source tree it is only a notice, and
    // the search still returns a DataFolder.
    if (origin == Origin::Option || origin == Origin::Environment) {
        if (!message.empty())
            return std::nullopt;
    }

    File scoreFile;
    if (!scoresOption.empty())
        scoreFile = {scoresOption, scoresOption, ""};
    else if (origin == Origin::Installed)
        scoreFile = PlayerScoreFile(names, surroundings);
    else if (!names.scoreFile.empty()) {
        // An empty folder must give an empty path: joining would yield "/" plus the name, a file
        // in the root. The shown name still reads "assets/" plus the name.
        const std::string file = folder.empty() ? "" : folder + "/" + names.scoreFile;
        scoreFile = {file, origin == Origin::SourceTree ? "assets/" + names.scoreFile : file, ""};
    }
    return DataFolder(names, folder, origin, scoreFile);
}

DataFolder::File DataFolder::Named(const std::string& name) const {
    File file;
    file.path = folder.empty() ? "" : folder + "/" + name;
    // From the source tree (and with nothing set) a file is named as it lies in the tree.
    const bool inTree = origin == Origin::WorkingFolder || origin == Origin::SourceTree;
    // The two can differ: for a source tree at "/src/bee/assets", "bee.png" opens
    // "/src/bee/assets/bee.png" but is shown as "assets/bee.png".
    file.shownName = inTree ? "assets/" + name : file.path;
    return file;
}

DataFolder::File DataFolder::Replays() const {
    // Beside the score file, named after it when it has a name of its own.
    const auto beside = [this](const std::string& scoreFile) {
        const fs::path file(scoreFile);
        const std::string name = file.filename().string();
        // With names "scores.txt" and "replays", "/a/scores.txt" gives "/a/replays", while
        // "/a/best.txt" gives "/a/best.txt.replays".
        return (file.parent_path() / (name == names.scoreFile ? names.replays : name + "." + names.replays)).string();
    };
    File replays;
    if (names.replays.empty())
        return replays;
    // Set before the path is checked, so messages can name the place even when the scores have no
    // path.
    replays.shownName = beside(scores.shownName);
    if (scores.path.empty())
        return replays;
    replays.path = beside(scores.path);
    if (!scores.privateFolder.empty())
        replays.privateFolder = replays.path;
    return replays;
}

bool DataFolder::MakePrivateFolder(const std::string& folder) {
    if (folder.empty())
        return true;
    // From the outermost missing folder inwards; mkdir's mode is cut by the umask, so each new
    // folder is set to 0700 once made.
    fs::path partial;
    for (const fs::path& part : fs::path(folder)) {
        partial /= part;
        // The root is never made, and a trailing slash yields an empty last part that names
        // nothing new.
        if (part.empty() || part == partial.root_path())
            continue;
        if (mkdir(partial.c_str(), 0700) == 0) {
            // Reached only for a folder made just now, so existing ones keep their mode. A umask
            // of 0277 would leave 0500, and the next folder inwards could not be made in it.
            if (chmod(partial.c_str(), 0700) != 0)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    // EEXIST is also what mkdir reports for a plain file of that name, so the loop alone doesn't
    // prove that a folder is there.
    std::error_code ignored;
    return fs::is_directory(folder, ignored);
}
