// Small fixtures shared by the engine's tests: pictures written on the spot, a font file, events.
#pragma once

#include "tests/support/WorkFolder.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace enginetest {

// The colour a plain on-screen object fills its box with.
constexpr int Magenta = 0xFF00FF;

// The 8-bit channel of a pixel value that starts `shift` bits up (16 for red in 0xRRGGBB).
inline int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFFu);
}

// Writes a w x h picture as a BMP file (24-bit, so only the 0xRRGGBB part of each pixel is
// kept). `pixels` holds w * h values row after row. IMG_Load reads it whatever its name.
inline bool WriteBmp(const std::string& path, int w, int h, const std::vector<uint32_t>& pixels) {
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x00FF0000, 0x0000FF00,
                                                0x000000FF, 0);
    if (picture == nullptr)
        return false;
    auto* target = static_cast<uint32_t*>(picture->pixels);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            target[c + r * (picture->pitch / 4)] = pixels[static_cast<size_t>(c + r * w)] & 0xFFFFFFu;
    const bool saved = SDL_SaveBMP(picture, path.c_str()) == 0;
    SDL_FreeSurface(picture);
    return saved;
}

// A picture whose every pixel tells where it lies: red = column, green = row, blue = 0x5A.
inline std::vector<uint32_t> PositionPattern(int w, int h) {
    std::vector<uint32_t> pixels;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            pixels.push_back(static_cast<uint32_t>(((c & 0xFF) << 16) | ((r & 0xFF) << 8) | 0x5A));
    return pixels;
}

// Path of a TrueType font on this system, or "" when there is none.
inline std::string SystemTrueTypeFont() {
    namespace fs = std::filesystem;
    const fs::path preferred = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    if (fs::exists(preferred))
        return preferred.string();
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->path().extension() == ".ttf")
            return it->path().string();
    return "";
}

// Copies a system TrueType font into the folder as assets/<name>; returns the relative path,
// or "" when the system has no font.
inline std::string CopyFontInto(const WorkFolder& folder, const std::string& name = "font.ttf") {
    const std::string source = SystemTrueTypeFont();
    if (source.empty())
        return "";
    const std::string relative = "assets/" + name;
    std::filesystem::copy_file(source, std::filesystem::path(folder.Path()) / relative,
                               std::filesystem::copy_options::overwrite_existing);
    return relative;
}

// A committed fixture picture below tests/fixtures/.
inline std::string Fixture(const std::string& name) {
    return std::string(TRUNDLE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

inline void PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

inline void PushButton(Uint8 type, int button, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = static_cast<Uint8>(button);
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

inline void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Empties SDL's event queue (start-up may queue window events of its own).
inline void DrainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

}  // namespace enginetest
