// Engine start-up and pixel reading for tests.
#include "EngineHarness.h"

#include "game/GameFiles.h"
#include "game/GameFrame.h"

#include <cstdlib>

namespace harness {

int StartEngine(BaseEngine& engine, int width, int height) {
    // An engine whose data folder names no files gets the game's, as the game gives its own.
    if (engine.GetDataFolder().GetNames().scoreFile.empty())
        engine.SetDataFolder(GameFiles::WorkingFolder());
    // The last argument 0 keeps a driver that is already set, for instance the "disk" one from
    // DiskAudio. Both variables must be in place before Start, because SDL reads them when it
    // initialises.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return engine.Start(GameFrame::Title, width, height, nullptr, 16);
}

uint32_t PixelAt(const BaseEngine& engine, int x, int y, SDL_Surface* surface) {
    if (surface == nullptr)
        surface = engine.screen;
    const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
    // The pitch is in bytes, so a quarter of it is the row length in pixels, padding included:
    // with a pitch of 2560, pixel (3, 2) is at 3 + 2 * 640 = 1283. The mask drops the top byte; x
    // and y are not checked against the surface.
    return pixels[x + y * (surface->pitch / 4)] & 0xFFFFFFu;
}

std::vector<uint32_t> Pixels(const BaseEngine& engine) {
    std::vector<uint32_t> pixels(static_cast<size_t>(engine.screenWidth) * static_cast<size_t>(engine.screenHeight));
    size_t at = 0;
    for (int y = 0; y < engine.screenHeight; ++y)
        for (int x = 0; x < engine.screenWidth; ++x)
            pixels[at++] = PixelAt(engine, x, y);
    return pixels;
}

int CountColour(const BaseEngine& engine, int colour, int x0, int y0, int x1, int y1,
                SDL_Surface* surface) {
    int count = 0;
    // An empty or reversed range counts nothing. A colour with bits above 0xFFFFFF never matches,
    // since PixelAt masks them off.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (PixelAt(engine, x, y, surface) == static_cast<uint32_t>(colour))
                ++count;
    return count;
}

}  // namespace harness
