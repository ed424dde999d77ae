// libFuzzer target: any bytes as a script of keys and clock moves, played through the whole game.
#include "fuzz/FuzzWorkFolder.h"
#include "fuzz/WholeGameCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzWorkFolder::AnchorArguments(argc, argv);
    // One working folder per process with every picture and the font.
    static FuzzWorkFolder folder{"trund.png", "trund-idle.png", "pebble.png", "bee.png",
                                 "meteor.png", "bg-home.jpg", "bg-game-clouds.jpg",
                                 "bg-pause.jpg", "bg-game-over.jpg", "bg-newhighscore.jpg",
                                 "bg-highscore.jpg", "smileymonster.ttf"};
    if (!folder.IsReady()) {
        std::fprintf(stderr, "whole_game_fuzzer: cannot set up the working folder\n");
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
