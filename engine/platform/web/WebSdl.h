// What the browser build's SDL 1.2 headers lack or say otherwise, included before every source.
#pragma once

#ifdef __cplusplus
#include <cstddef>
#else
#include <stddef.h>
#endif
#include <sys/types.h>

#include <SDL.h>

// The emulation's headers say every surface must be locked; the engine's surfaces on the page
// are plain memory (engine/platform/web/WebSurfaces.cpp), locked only as the desktop's are, by count.
#undef SDL_MUSTLOCK
#define SDL_MUSTLOCK(surface) 0

// The emulation's SDL_RWops* is a number naming a stream kept on the JavaScript side, not a
// structure with a close function to call: closing one lets go of its entry there.
#undef SDL_RWclose
#define SDL_RWclose(stream) (SDL_FreeRW(stream), 0)

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef GRND_NONBLOCK
#define GRND_NONBLOCK 0x0001
#endif

#ifdef __cplusplus
extern "C" {
#endif
// Missing from the browser's C library (engine/platform/web/WebSystem.cpp): a rename that never replaces
// and random bytes from the page's crypto.
int renameat2(int oldFolder, const char* oldPath, int newFolder, const char* newPath, unsigned int flags);
ssize_t getrandom(void* buffer, size_t length, unsigned int flags);
#ifdef __cplusplus
}
#endif
