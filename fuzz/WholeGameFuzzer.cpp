// libFuzzer target: any bytes as a script of keys and clock moves, played through the whole game.
#include "fuzz/FuzzArguments.h"
#include "fuzz/WholeGameCheck.h"
#include "tests/support/WorkFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    AnchorFuzzerArguments(argc, argv);
    // One working folder per process with every picture and the font, removed at exit.
    static std::unique_ptr<WorkFolder> folder;
    try {
        folder = std::make_unique<WorkFolder>();
        folder->CopyAllAssets();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "whole_game_fuzzer: cannot set up the working folder: %s\n", error.what());
        std::abort();
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = WholeGameCheck().Run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "whole-game check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
