// Pad buttons, hats and sticks pushed into SDL's event queue, as a pad would send them, for the real main loop to pick up.
#pragma once

#include <SDL.h>

namespace harness {

inline void PushPadButton(int button, bool down, int pad = 0) {
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.type = event.type;
    event.jbutton.which = static_cast<Uint8>(pad);
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

inline void PushPadTap(int button, int pad = 0) {
    PushPadButton(button, true, pad);
    PushPadButton(button, false, pad);
}

// `value`: SDL_HAT_CENTERED, SDL_HAT_LEFT, ...
inline void PushPadHat(int value, int hat = 0, int pad = 0) {
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.type = event.type;
    event.jhat.which = static_cast<Uint8>(pad);
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = static_cast<Uint8>(value);
    SDL_PushEvent(&event);
}

// `value`: -32768 to 32767.
inline void PushPadAxis(int axis, int value, int pad = 0) {
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.type = event.type;
    event.jaxis.which = static_cast<Uint8>(pad);
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    SDL_PushEvent(&event);
}

}  // namespace harness
