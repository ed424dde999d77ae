// Temporary working folders for tests.
#include "WorkFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
// CopyAllAssets copies these by name, and a name without a file in the repository makes the copy
// throw. Sounds need no entry here.
const char* const GameAssets[] = {
    "trund.png", "trund-idle.png", "pebble.png", "bee.png", "meteor.png", "sound-off.png",
    "bg-home.jpg", "bg-game-clouds.jpg", "bg-pause.jpg", "bg-pause-replay.jpg", "bg-game-over.jpg",
    "bg-newhighscore.jpg", "bg-highscore.jpg", "smileymonster.ttf", "icon.png", "pad-buttons.png",
};
}

WorkFolder::WorkFolder() {
    previous = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "trundle-test-XXXXXX").string();
    // mkdtemp replaces the six X's inside the string itself, so afterwards the pattern holds the
    // real folder name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
    fs::create_directories(fs::path(path) / "assets");
    fs::current_path(path);
    // The old value is copied before setenv below, which may invalidate the pointer from getenv.
    // The flag tells an unset variable from one set to an empty text.
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME")) {
        hadConfigHome = true;
        previousConfigHome = configHome;
    }
    setenv("XDG_CONFIG_HOME", (fs::path(path) / "config").c_str(), 1);
}

WorkFolder::~WorkFolder() {
    // The overloads that take an error code do not throw on file system errors; an exception
    // leaving a destructor would end the test program.
    std::error_code ignored;
    fs::current_path(previous, ignored);
    if (hadConfigHome)
        setenv("XDG_CONFIG_HOME", previousConfigHome.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // Make everything removable again, in case a test took write permission away.
    for (auto it = fs::recursive_directory_iterator(path, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    // The walk above visits only what lies below the folder, so the folder itself needs its own
    // call; removing its entries takes write permission on it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

std::string WorkFolder::RepositoryAsset(const std::string& name) {
    return std::string(TRUNDLE_SOURCE_DIR) + "/assets/" + name;
}

void WorkFolder::CopyAsset(const std::string& name) const {
    // Overwriting lets a test copy the same asset again, for instance after changing it. Folders
    // within the name must exist already, which is why CopySounds creates assets/sounds first.
    fs::copy_file(RepositoryAsset(name), fs::path(path) / "assets" / name,
                  fs::copy_options::overwrite_existing);
}

void WorkFolder::CopyAllAssets() const {
    for (const char* name : GameAssets)
        CopyAsset(name);
    fs::create_directories(fs::path(path) / "assets" / "sounds");
    // Whatever lies in the repository's sounds folder is taken, without descending into
    // subfolders.
    for (const auto& entry : fs::directory_iterator(RepositoryAsset("sounds")))
        fs::copy_file(entry.path(), fs::path(path) / "assets" / "sounds" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

void WorkFolder::CopySounds(const std::vector<std::string>& names) const {
    fs::create_directories(fs::path(path) / "assets" / "sounds");
    for (const std::string& name : names)
        CopyAsset("sounds/" + name);
}

std::string WorkFolder::SettingsPath() const {
    return (fs::path(path) / "config" / "trundlebeak" / "settings").string();
}

void WorkFolder::WriteFile(const std::string& relativePath, const std::string& content) const {
    // The path must be relative: joining an absolute one would discard the temporary folder and
    // write outside it.
    const fs::path target = fs::path(path) / relativePath;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string WorkFolder::ReadFile(const std::string& relativePath) const {
    std::ifstream in(fs::path(path) / relativePath, std::ios::binary);
    std::ostringstream content;
    // A missing file adds nothing here, so it reads the same as an empty one; Exists tells them
    // apart.
    content << in.rdbuf();
    return content.str();
}

bool WorkFolder::Exists(const std::string& relativePath) const {
    return fs::exists(fs::path(path) / relativePath);
}
