// libFuzzer target: any bytes as the high-score file, read, sorted, entered into (locked) and saved.
#include "fuzz/FuzzArguments.h"
#include "fuzz/HighScoreFileCheck.h"
#include "tests/support/BareGameEngine.h"
#include "tests/support/WorkFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Made once per process: an empty working folder (entered; it throws when it cannot be made) and
// an engine that is never started (the table only needs its window size for its box).
struct FuzzSetup {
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
    const std::string failure = HighScoreFileCheck(setup->engine).Run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "high-score file check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
