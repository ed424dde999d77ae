// The button order of the SDL 1.2 library the desktop program runs with.
#include "engine/input/GamePads.h"

#include <cstdlib>

GamePads::Order GamePads::DetectOrder() {
    const SDL_version* linked = SDL_Linked_Version();
    if (linked == nullptr)
        return Order::LinuxDriver;
    return OrderFor(linked->major, linked->minor, linked->patch, std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"));
}
