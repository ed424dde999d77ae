// A picture loaded into a plain array of 32-bit pixels and copied into a surface with clipping.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

// Pixels are 0xAARRGGBB: their low 24 bits are the 0xRRGGBB layout of the engine's surfaces.
class PixelImage {
public:
    PixelImage() = default;
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // How a picture is taken: quarter turns clockwise (taken modulo 4) and the columns or rows
    // to leave out at each side of the turned picture. None by default: the picture as it is.
    struct Framing {
        int quarterTurns = 0;
        int cropLeft = 0;
        int cropRight = 0;
        int cropTop = 0;
        int cropBottom = 0;
    };

    // Loads the picture, turned and cropped as `framing` says, replacing any held pixels.
    // Crops that leave no column or no row give an image of that size. Returns false, printing
    // nothing, when the file cannot be read, a crop is negative or the crops together are wider
    // or taller than the picture; the image then holds no pixels.
    bool LoadFile(const char* path, const Framing& framing);
    // Loads the picture as it is.
    bool LoadFile(const char* path);
    // Copies a width x height block from (sourceX, sourceY) of the image to (targetX, targetY) of
    // a 32-bit surface, clipped to the target and to the image; any other target is left alone.
    void CopyToSurface(SDL_Surface* target, int sourceX, int sourceY, int targetX, int targetY,
                       int copyWidth, int copyHeight) const;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // width x height pixels, row after row, top row first; null when nothing is loaded.
    const uint32_t* GetPixels() const { return pixels; }

private:
    void Release();

    int width = 0;   // pixels per row
    int height = 0;  // rows
    const uint32_t* pixels = nullptr;
    // Where the pixels live: a turned or cropped picture in an array of its own; a picture taken
    // as it is in the shared, decoded picture itself (one reference held, never written), so
    // that loading a window-sized picture copies nothing.
    std::unique_ptr<uint32_t[]> ownPixels;
    SDL_Surface* sharedPicture = nullptr;
};
