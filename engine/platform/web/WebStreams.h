// The bytes behind the browser SDL emulation's memory streams (SDL_RWFromConstMem).
#pragma once

#include <SDL.h>

#include <string>

// The emulation's SDL_RWops* is a small number naming a stream kept on the JavaScript side (0 is
// a good one too), so the page's own readers of pictures and fonts get its bytes through here.
class WebStreams {
public:
    // A copy of the stream's bytes; false when it is no memory stream.
    static bool Bytes(SDL_RWops* stream, std::string& bytes);
    // Lets go of the stream (as SDL_RWclose would).
    static void Free(SDL_RWops* stream);
};
