// Sprite pictures: shared loading, conversion for display, and blits that respect a locked screen.
#include "engine/video/SpriteSurface.h"

#include "engine/video/AlphaBlend.h"
#include "engine/video/BlitClip.h"
#include "engine/video/SurfaceLock.h"

#include <algorithm>
#include <cstdint>

namespace {

// Whether the engine blends this blit itself (see Blit): a 32-bit picture with an alpha channel
// in the top byte onto a 32-bit surface without one, eight bits a channel on both sides.
bool BlendsItself(const SDL_Surface* picture, const SDL_Surface* target) {
    const SDL_PixelFormat* from = picture->format;
    const SDL_PixelFormat* to = target->format;
    const auto eightBits = [](const SDL_PixelFormat* format) {
        return format->palette == nullptr && format->BytesPerPixel == 4 && format->Rloss == 0 &&
               format->Gloss == 0 && format->Bloss == 0;
    };
    return (picture->flags & SDL_SRCALPHA) != 0 && eightBits(from) && eightBits(to) && from->Amask == 0xFF000000u &&
           to->Amask == 0 && picture->pixels != nullptr && target->pixels != nullptr && !SDL_MUSTLOCK(picture) &&
           !SDL_MUSTLOCK(target);
}

// The picture's rectangle (already clipped to both surfaces) blended onto the target, row by row.
void BlendOnto(const SDL_Surface* picture, const SDL_Rect& from, SDL_Surface* target, int toX, int toY) {
    const AlphaBlend blend(*picture->format, *target->format);
    for (int row = 0; row < from.h; ++row) {
        const auto* source = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                               (from.y + row) * picture->pitch) + from.x;
        auto* destination = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                        (toY + row) * target->pitch) + toX;
        blend.Row(source, destination, from.w);
    }
}

}  // namespace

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
    // A picture with an alpha channel is blended by the engine itself, with the classic SDL 1.2
    // library's arithmetic: sdl12-compat's blending rounds otherwise, and the same game must draw
    // the same colours with either library.
    if (BlendsItself(surface, target)) {
        int toX = destination.x;
        int toY = destination.y;
        if (BlitClip::Clip(*surface, *target, source, toX, toY))
            BlendOnto(surface, source, target, toX, toY);
        return 0;
    }
    // A drawing pass may hold the screen's lock, and SDL refuses blits onto a locked surface:
    // release it for the blit and take it again afterwards.
    const int locks = SDL_MUSTLOCK(target) ? SurfaceLock::Count(target) : 0;
    for (int i = 0; i < locks; ++i)
        SurfaceLock::Unlock(target);
    const int result = SDL_BlitSurface(surface, &source, target, &destination);
    for (int i = 0; i < locks; ++i)
        SurfaceLock::Lock(target);
    return result;
}
