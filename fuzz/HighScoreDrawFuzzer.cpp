// libFuzzer target: any bytes as the high-score file, read, sorted and drawn on a real screen.
#include "fuzz/FuzzArguments.h"
#include "fuzz/HighScoreDrawCheck.h"
#include "game/GameFrame.h"
#include "tests/support/BareGameEngine.h"
#include "tests/support/WorkFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Made once per process: a working folder with the game's font, and an engine started on the
// dummy driver with that font as its default.
struct FuzzSetup {
    FuzzSetup() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        folder.CopyAsset("smileymonster.ttf");
        if (GameFrame::Open(engine) != 0) {
            std::fprintf(stderr, "high_score_draw_fuzzer: cannot set up the working folder or engine\n");
            std::abort();
        }
        engine.defaultFont = engine.DataFont(14);
    }
    WorkFolder folder;
    BareGameEngine engine;
};

FuzzSetup* setup = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    AnchorFuzzerArguments(argc, argv);
    static FuzzSetup made;
    setup = &made;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = HighScoreDrawCheck(setup->engine).Run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "high-score drawing check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
