// Pixel pictures: loading with quarter turns and crops, and clipped copies into surfaces.
#include "engine/video/PixelImage.h"

#include "engine/video/PictureCache.h"

#include <algorithm>


PixelImage::~PixelImage() {
    Release();
}

void PixelImage::Release() {
    pixels = nullptr;
    ownPixels.reset();
    if (sharedPicture != nullptr) {
        SDL_FreeSurface(sharedPicture);
        sharedPicture = nullptr;
    }
}

bool PixelImage::LoadFile(const char* path) {
    return LoadFile(path, Framing());
}

bool PixelImage::LoadFile(const char* path, const Framing& framing) {
    Release();
    // The picture in this class's 0xAARRGGBB layout, decoded and converted once per process and
    // shared: this reference goes back with SDL_FreeSurface, and its pixels are only read.
    SDL_Surface* copy = PictureCache::Shared().Acquire(path, PictureCache::Argb32);
    if (copy == nullptr)
        return false;

    const int q = ((framing.quarterTurns % 4) + 4) % 4;
    const int w = copy->w;
    const int h = copy->h;
    const int cropL = framing.cropLeft, cropR = framing.cropRight, cropT = framing.cropTop, cropB = framing.cropBottom;
    // The crops count on the turned picture, whose size is h x w for odd turns.
    const int turnedWidth = (q % 2 == 1) ? h : w;
    const int turnedHeight = (q % 2 == 1) ? w : h;
    const int newWidth = turnedWidth - cropL - cropR;
    const int newHeight = turnedHeight - cropT - cropB;
    // Negative crops would read outside the picture; crops that leave nothing give an empty image.
    if (newWidth < 0 || newHeight < 0 || cropL < 0 || cropR < 0 || cropT < 0 || cropB < 0) {
        SDL_FreeSurface(copy);
        return false;
    }
    width = newWidth;
    height = newHeight;
    if (q == 0 && cropL == 0 && cropR == 0 && cropT == 0 && cropB == 0 && copy->pitch == w * 4) {
        // The picture as it is: its rows are already this image's rows.
        sharedPicture = copy;
        pixels = static_cast<const uint32_t*>(copy->pixels);
        return true;
    }
    ownPixels.reset(new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]);
    pixels = ownPixels.get();

    SDL_LockSurface(copy);
    const auto* source = static_cast<const uint32_t*>(copy->pixels);
    const int stride = copy->pitch / 4;
    for (int r = 0; r < height; ++r) {
        uint32_t* row = ownPixels.get() + static_cast<size_t>(r) * static_cast<size_t>(width);
        if (q == 0) {
            // Unturned: each row is a run of the picture's row.
            const uint32_t* from = source + (cropT + r) * stride + cropL;
            std::copy(from, from + width, row);
            continue;
        }
        for (int c = 0; c < width; ++c) {
            int sx = 0;
            int sy = 0;
            switch (q) {
            case 1: sx = cropT + r;         sy = h - cropL - c - 1; break;
            case 2: sx = w - cropL - c - 1; sy = h - cropT - r - 1; break;
            default: sx = w - cropT - r - 1; sy = cropL + c;        break;
            }
            row[c] = source[sx + sy * stride];
        }
    }
    SDL_UnlockSurface(copy);
    SDL_FreeSurface(copy);
    return true;
}

void PixelImage::CopyToSurface(SDL_Surface* target, int sourceX, int sourceY, int targetX,
                               int targetY, int copyWidth, int copyHeight) const {
    if (target == nullptr || target->pixels == nullptr || target->format->BytesPerPixel != 4 || !pixels)
        return;
    // Clip to the target, moving the source along.
    if (targetX < 0) {
        sourceX -= targetX;
        copyWidth += targetX;
        targetX = 0;
    }
    if (targetY < 0) {
        sourceY -= targetY;
        copyHeight += targetY;
        targetY = 0;
    }
    // Clip to the image as well, moving the destination along, so that a source rectangle
    // reaching outside the image never reads past its pixels.
    if (sourceX < 0) {
        targetX -= sourceX;
        copyWidth += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        targetY -= sourceY;
        copyHeight += sourceY;
        sourceY = 0;
    }
    copyWidth = std::min({copyWidth, target->w - targetX, width - sourceX});
    copyHeight = std::min({copyHeight, target->h - targetY, height - sourceY});
    if (copyHeight < 1 || copyWidth < 1)
        return;
    auto* destination = static_cast<uint32_t*>(target->pixels);
    const int stride = target->pitch / 4;
    for (int i = 0; i < copyHeight; ++i) {
        const uint32_t* from = pixels + static_cast<size_t>((sourceY + i) * width + sourceX);
        std::copy(from, from + copyWidth, destination + targetX + (targetY + i) * stride);
    }
}
