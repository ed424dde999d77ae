// libFuzzer target: any bytes as a replay file, read by the game's reader and checked.
#include "fuzz/ReplayFileCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = ReplayFileCheck::Run(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "replay file check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
