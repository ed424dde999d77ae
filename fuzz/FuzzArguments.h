// libFuzzer's command line made independent of the working directory, for fuzzers that move.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// libFuzzer reads its corpus folders and input files, and writes its findings, relative to
// the directory it was started in; a fuzzer that moves into its own folder first makes
// those paths absolute with this (from LLVMFuzzerInitialize, before the move). Findings go
// to the starting directory unless an -artifact_prefix says otherwise.
inline void AnchorFuzzerArguments(int* argc, char*** argv) {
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
