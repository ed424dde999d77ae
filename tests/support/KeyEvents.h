// Key presses and releases pushed into SDL's event queue, for the real main loop to pick up.
#pragma once

#include <SDL.h>

namespace harness {

inline void PushKey(int key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(key);
    SDL_PushEvent(&event);
}

inline void PushTap(int key) {
    PushKey(key, true);
    PushKey(key, false);
}

}  // namespace harness
