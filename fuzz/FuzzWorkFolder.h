// A temporary working folder for one fuzzing process, holding copies of some of the game's assets.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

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

    // libFuzzer reads its corpus folders and input files, and writes its findings, relative to
    // the directory it was started in; a fuzzer that moves into its own folder first makes
    // those paths absolute with this (from LLVMFuzzerInitialize, before the move). Findings go
    // to the starting directory unless an -artifact_prefix says otherwise.
    static void AnchorArguments(int* argc, char*** argv) {
        namespace fs = std::filesystem;
        static std::vector<std::string> arguments;  // lives as long as libFuzzer uses them
        static std::vector<char*> pointers;
        std::error_code error;
        const fs::path start = fs::current_path(error);
        const auto anchored = [&start](const std::string& path) {
            return fs::path(path).is_absolute() ? path : (start / path).lexically_normal().string();
        };
        bool hasPrefix = false;
        for (int i = 0; i < *argc; ++i) {
            std::string argument = (*argv)[i];
            bool done = false;
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
                const std::string name = flag;
                if (!done && argument.rfind(name, 0) == 0) {
                    hasPrefix = hasPrefix || name == "-artifact_prefix=";
                    const std::string value = argument.substr(name.size());
                    argument = name + (value.empty() ? value : anchored(value));
                    done = true;
                }
            }
            if (i > 0 && !done && !argument.empty() && argument[0] != '-')
                argument = anchored(argument);
            arguments.push_back(argument);
        }
        if (!hasPrefix)
            arguments.push_back("-artifact_prefix=" + start.string() + "/");
        for (std::string& argument : arguments)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        *argc = static_cast<int>(arguments.size());
        *argv = pointers.data();
    }

private:
    std::string path;
    bool ready = false;
};
