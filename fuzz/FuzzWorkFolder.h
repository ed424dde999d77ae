// A temporary working folder for one fuzzing process, holding copies of some of the game's assets.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

// The game reads and writes "assets/..." below the working directory. A fuzzer makes one of these
// at start-up, so that nothing it runs ever writes into the repository; the folder is removed
// when the process ends normally (a crashing run leaves it for inspection).
class FuzzWorkFolder {
public:
    // Creates the folder with assets/ holding the named files copied from the repository's
    // assets/ (a file missing there is left out) and makes it the working directory.
    explicit FuzzWorkFolder(std::initializer_list<const char*> assets) {
        namespace fs = std::filesystem;
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "trundle-fuzz-XXXXXX").string();
        if (error || mkdtemp(pattern.data()) == nullptr)
            return;
        path = pattern;
        fs::create_directories(fs::path(path) / "assets", error);
        for (const char* name : assets)
            fs::copy_file(fs::path(TRUNDLE_SOURCE_DIR) / "assets" / name,
                          fs::path(path) / "assets" / name, error);
        fs::current_path(path, error);
        ready = !error;
    }
    ~FuzzWorkFolder() {
        std::error_code ignored;
        if (path.empty())
            return;
        std::filesystem::current_path(std::filesystem::temp_directory_path(ignored), ignored);
        std::filesystem::remove_all(path, ignored);
    }
    FuzzWorkFolder(const FuzzWorkFolder&) = delete;
    FuzzWorkFolder& operator=(const FuzzWorkFolder&) = delete;

    // True when the folder exists and is the working directory.
    bool IsReady() const { return ready; }

private:
    std::string path;
    bool ready = false;
};
