/* The page's SDL 1.2 key symbols: the browser emulation keeps them in SDL_keycode.h. */
#pragma once

#include <SDL_keycode.h>
