// Sprite pictures: shared loading, conversion for display, and blits that respect a locked screen.
#include "engine/SpriteSurface.h"

SpriteSurface::~SpriteSurface() {
    Release();
}

void SpriteSurface::Release() {
    if (surface != nullptr) {
        SDL_FreeSurface(surface);  // this sprite's reference; a shared picture lives on with the others
        surface = nullptr;
    }
}

bool SpriteSurface::LoadFile(const char* path) {
    Release();
    surface = PictureCache::Shared().Acquire(path, PictureCache::AsLoaded);
    return surface != nullptr;
}

SDL_Surface* SpriteSurface::Convert(PictureCache::Form form) {
    // The held picture itself is converted; the cache shares the result with every sprite that
    // holds the same decoded picture.
    SDL_Surface* converted = PictureCache::Shared().AcquireConverted(surface, form);
    Release();
    surface = converted;
    return surface;
}

SDL_Surface* SpriteSurface::ConvertForDisplay() {
    return Convert(PictureCache::DisplayAlpha);
}

SDL_Surface* SpriteSurface::ConvertForOpaqueDisplay() {
    return Convert(PictureCache::Display);
}

int SpriteSurface::Blit(SDL_Surface* target, int sourceX, int sourceY, int targetX, int targetY,
                        int width, int height) {
    if (surface == nullptr || target == nullptr)
        return -1;
    SDL_Rect source{static_cast<Sint16>(sourceX), static_cast<Sint16>(sourceY),
                    static_cast<Uint16>(width), static_cast<Uint16>(height)};
    SDL_Rect destination{static_cast<Sint16>(targetX), static_cast<Sint16>(targetY),
                         static_cast<Uint16>(width), static_cast<Uint16>(height)};
    // A drawing pass may hold the screen's lock, and SDL refuses blits onto a locked surface:
    // release it for the blit and take it again afterwards.
    const bool locked = target->locked != 0 && SDL_MUSTLOCK(target);
    if (locked)
        SDL_UnlockSurface(target);
    const int result = SDL_BlitSurface(surface, &source, target, &destination);
    if (locked)
        SDL_LockSurface(target);
    return result;
}
