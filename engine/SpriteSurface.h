// A picture held as an SDL surface and blitted, in part or whole, onto a target surface.
#pragma once

#include <SDL.h>

// Owns every surface it makes: the loaded picture, and its display-format copy.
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
    // Blits the source rectangle to the destination point; every value is cut to its 16-bit
    // field and SDL clips to both surfaces. An empty sprite draws nothing. Returns SDL's result.
    int Blit(SDL_Surface* target, int sourceX, int sourceY, int targetX, int targetY, int width, int height);

    int GetWidth() const { return surface != nullptr ? surface->w : 0; }
    int GetHeight() const { return surface != nullptr ? surface->h : 0; }
    bool IsLoaded() const { return surface != nullptr; }

    SDL_Surface* surface = nullptr;  // the picture, or null when nothing is loaded

private:
    void Release();
};
