// The emulation's memory streams read from C++: their bytes, and their release.
#include "engine/platform/web/WebStreams.h"

#include <emscripten.h>

#include <cstdint>

namespace {

// Follows a stream's number to its entry in the emulation's table, where a memory stream keeps its
// bytes' address and count. Bytes copies them, so the string outlives Free.
EM_JS(int, trundle_stream_bytes, (int stream, int* length), {
    var ops = SDL.rwops[stream];
    if (!ops || ops.bytes === undefined) return 0;
    HEAP32[length >> 2] = ops.count;
    return ops.bytes;
});

// The entry is emptied, not removed, so other streams keep their numbers.
EM_JS(void, trundle_free_stream, (int stream), { SDL.rwops[stream] = null; });

int Id(SDL_RWops* stream) {
    return static_cast<int>(reinterpret_cast<intptr_t>(stream));
}

}  // namespace

bool WebStreams::Bytes(SDL_RWops* stream, std::string& bytes) {
    int length = 0;
    const int at = trundle_stream_bytes(Id(stream), &length);
    // Address 0 means no memory stream; `bytes` stays untouched.
    if (at == 0)
        return false;
    bytes.assign(reinterpret_cast<const char*>(static_cast<intptr_t>(at)), static_cast<size_t>(length));
    return true;
}

void WebStreams::Free(SDL_RWops* stream) {
    trundle_free_stream(Id(stream));
}
