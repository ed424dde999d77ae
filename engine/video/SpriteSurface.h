// A picture held as an SDL surface and blitted, in part or whole, onto a target surface.
#pragma once

#include "engine/video/PictureCache.h"

#include <SDL.h>

// Holds one reference to its picture, which it gives back when it lets go of it (a new load, a
// conversion, its destruction). Pictures read from files are decoded once per process and shared
// through PictureCache::Shared() by every sprite that shows the same file in the same form, so
// the held surface must be treated as read-only.
class SpriteSurface {
public:
    SpriteSurface() = default;
    ~SpriteSurface();
    SpriteSurface(const SpriteSurface&) = delete;
    SpriteSurface& operator=(const SpriteSurface&) = delete;

    // Loads the picture (JPEG, PNG, anything SDL_image reads), replacing any held one.
    // Returns false, printing nothing, when the file cannot be read; the sprite is then empty.
    bool LoadFile(const char* path);
    // Replaces the picture by a copy in the window's pixel format with alpha, for fast blits
    // that keep transparency. Needs the video mode set. Returns the new surface (null on failure).
    SDL_Surface* ConvertForDisplay();
    // Replaces the picture by a copy in the window's pixel format without an alpha channel, for
    // pictures drawn opaque (no transparency, no colour key): every blit is then a plain copy of
    // the pixels that a blit of the loaded picture would have drawn. Needs the video mode set.
    // Returns the new surface (null on failure).
    SDL_Surface* ConvertForOpaqueDisplay();
    // Blits the source rectangle to the destination point; every value is cut to its 16-bit
    // field and SDL clips to both surfaces. An empty sprite draws nothing. Returns SDL's result.
    int Blit(SDL_Surface* target, int sourceX, int sourceY, int targetX, int targetY, int width, int height);

    int GetWidth() const { return surface != nullptr ? surface->w : 0; }
    int GetHeight() const { return surface != nullptr ? surface->h : 0; }
    bool IsLoaded() const { return surface != nullptr; }

    SDL_Surface* surface = nullptr;  // the picture, or null when nothing is loaded

private:
    void Release();
    SDL_Surface* Convert(PictureCache::Form form);
};
