// The page's SDL_ttf: text sized and drawn from the glyph sheets the build made with the desktop's SDL_ttf.
//
// The browser SDL emulation's fonts are the browser's (anti-aliased, another shape); these
// definitions take the place of its SDL_ttf functions, so the page's text has the desktop's pixels.
#include "engine/platform/web/GlyphSheet.h"
#include "engine/platform/web/WebStreams.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The emulation's header declares the font type and leaves it to its library.
struct _TTF_Font {
    GlyphSheet sheet;
};

namespace {

// The glyph sheets the page's build laid out beside the game's data, in the working folder the
// page's host starts the program in (ProgramHost::Prepare).
constexpr const char* SheetFolder = "glyphs";

}  // namespace

extern "C" {

int TTF_Init(void) {
    return 0;
}

void TTF_Quit(void) {}

int TTF_WasInit(void) {
    return 1;
}

TTF_Font* TTF_OpenFontRW(SDL_RWops* source, int freeSource, int points) {
    std::string bytes;
    const bool read = WebStreams::Bytes(source, bytes);
    if (freeSource != 0)
        WebStreams::Free(source);
    if (!read) {
        SDL_SetError("the font's bytes cannot be read");
        return nullptr;
    }
    const std::string path = std::string(SheetFolder) + "/" + GlyphSheet::FileName(bytes, points);
    std::ifstream file(path, std::ios::binary);
    const std::string sheetBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto* font = new TTF_Font();
    if (!font->sheet.Read(sheetBytes)) {
        delete font;
        SDL_SetError("the page has no glyphs of this font at %d points", points);
        return nullptr;
    }
    return font;
}

void TTF_CloseFont(TTF_Font* font) {
    delete font;
}

int TTF_SizeText(TTF_Font* font, const char* text, int* width, int* height) {
    if (font == nullptr || text == nullptr)
        return -1;
    int w = 0;
    int h = 0;
    font->sheet.Size(text, w, h);
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    return 0;
}

SDL_Surface* TTF_RenderText_Solid(TTF_Font* font, const char* text, SDL_Color colour) {
    if (font == nullptr || text == nullptr)
        return nullptr;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    if (!font->sheet.Render(text, pixels, width, height)) {
        SDL_SetError("Text has zero width");
        return nullptr;
    }
    // As SDL_ttf: eight bits a pixel, colour 0 the key (the inverse colour), colour 1 the text's.
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (surface == nullptr)
        return nullptr;
    SDL_Color* colours = surface->format->palette->colors;
    colours[0] = SDL_Color{static_cast<Uint8>(255 - colour.r), static_cast<Uint8>(255 - colour.g),
                           static_cast<Uint8>(255 - colour.b), 0};
    colours[1] = SDL_Color{colour.r, colour.g, colour.b, 0};
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<Uint8*>(surface->pixels)[y * surface->pitch + x] = pixels[static_cast<size_t>(y * width + x)];
    return surface;
}

}  // extern "C"
