// Build-time tool of the web page: the desktop's decoding of pictures and the font's glyphs as files the page reads.
//
//   web_assets picture IN.jpg OUT     writes the picture SDL_image decodes from IN as a lossless
//                                     PNG (eight bits a channel, no alpha) at OUT
//   web_assets glyphs FONT.ttf SIZE FOLDER
//                                     writes what SDL_ttf draws for every Latin-1 character of
//                                     the font at SIZE points into FOLDER, under the sheet's own
//                                     name (see engine/platform/web/GlyphSheet.h), after checking that
//                                     the sheet draws sample texts exactly as SDL_ttf does
//
// Both use the build machine's own SDL 1.2 libraries, the same ones the desktop game draws with,
// so the page shows the desktop's pixels: the browser's JPEG decoder and fonts differ from them.
#include "engine/platform/web/GlyphSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int WritePicture(const char* in, const char* out) {
    SDL_Surface* loaded = IMG_Load(in);
    if (loaded == nullptr) {
        std::fprintf(stderr, "web_assets: %s: %s\n", in, IMG_GetError());
        return 1;
    }
    std::vector<unsigned char> rgb(static_cast<size_t>(loaded->w) * static_cast<size_t>(loaded->h) * 3);
    SDL_LockSurface(loaded);
    for (int y = 0; y < loaded->h; ++y)
        for (int x = 0; x < loaded->w; ++x) {
            const Uint8* at = static_cast<const Uint8*>(loaded->pixels) + y * loaded->pitch +
                              x * loaded->format->BytesPerPixel;
            Uint32 pixel = 0;
            for (int i = 0; i < loaded->format->BytesPerPixel; ++i)
                pixel |= static_cast<Uint32>(at[i]) << (8 * i);
            Uint8* to = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(loaded->w) + static_cast<size_t>(x)) * 3];
            SDL_GetRGB(pixel, loaded->format, &to[0], &to[1], &to[2]);
        }
    SDL_UnlockSurface(loaded);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(loaded->w);
    image.height = static_cast<png_uint_32>(loaded->h);
    image.format = PNG_FORMAT_RGB;
    SDL_FreeSurface(loaded);
    if (png_image_write_to_file(&image, out, 0, rgb.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "web_assets: %s: %s\n", out, image.message);
        return 1;
    }
    return 0;
}

void PutInt(std::string& bytes, int value) {
    const auto v = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Texts drawn both ways, pixel for pixel: every printable character, words, numbers.
bool SheetDrawsAsSdlTtf(TTF_Font* font, const GlyphSheet& sheet) {
    std::string printable;
    for (int c = 32; c < 256; ++c)
        if (c < 127 || c > 160)
            printable.push_back(static_cast<char>(c));
    const std::vector<std::string> samples{printable, "El Trundlebeak", "Score: 1234567890", "jumpy Quartz",
                                           "Press SPACE to play", "WWWW iiii ,.;'", "Level 10"};
    const SDL_Color white{255, 255, 255, 0};
    for (const std::string& text : samples) {
        int sizeW = 0, sizeH = 0;
        TTF_SizeText(font, text.c_str(), &sizeW, &sizeH);
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        sheet.Size(text.c_str(), width, height);
        if (width != sizeW || height != sizeH) {
            std::fprintf(stderr, "web_assets: \"%s\" measures %d x %d, not %d x %d\n", text.c_str(), width, height, sizeW, sizeH);
            return false;
        }
        SDL_Surface* drawn = TTF_RenderText_Solid(font, text.c_str(), white);
        if (drawn == nullptr || !sheet.Render(text.c_str(), pixels, width, height) || drawn->w != width || drawn->h != height) {
            std::fprintf(stderr, "web_assets: \"%s\" is drawn at another size\n", text.c_str());
            SDL_FreeSurface(drawn);
            return false;
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((static_cast<const Uint8*>(drawn->pixels)[y * drawn->pitch + x] != 0) != (pixels[static_cast<size_t>(y * width + x)] != 0)) {
                    std::fprintf(stderr, "web_assets: \"%s\" differs at %d, %d\n", text.c_str(), x, y);
                    SDL_FreeSurface(drawn);
                    return false;
                }
        SDL_FreeSurface(drawn);
    }
    return true;
}

int WriteGlyphs(const char* fontPath, int size, const char* folder) {
    std::ifstream source(fontPath, std::ios::binary);
    const std::string fontBytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    const std::string out = std::string(folder) + "/" + GlyphSheet::FileName(fontBytes, size);
    TTF_Font* font = TTF_OpenFont(fontPath, size);
    if (font == nullptr) {
        std::fprintf(stderr, "web_assets: %s: %s\n", fontPath, TTF_GetError());
        return 1;
    }
    std::string bytes(GlyphSheet::Magic);
    PutInt(bytes, TTF_FontAscent(font));
    PutInt(bytes, TTF_FontHeight(font));
    const SDL_Color white{255, 255, 255, 0};
    for (int code = 0; code < GlyphSheet::Characters; ++code) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        SDL_Surface* bitmap = nullptr;
        if (code != 0 && TTF_GlyphMetrics(font, static_cast<Uint16>(code), &minx, &maxx, &miny, &maxy, &advance) == 0)
            bitmap = TTF_RenderGlyph_Solid(font, static_cast<Uint16>(code), white);
        const int width = bitmap != nullptr ? bitmap->w : 0;
        const int rows = bitmap != nullptr ? bitmap->h : 0;
        for (int value : {bitmap != nullptr ? 1 : 0, minx, maxx, miny, maxy, advance, width, rows})
            PutInt(bytes, value);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                bytes.push_back(static_cast<const char*>(bitmap->pixels)[y * bitmap->pitch + x] != 0 ? 1 : 0);
        SDL_FreeSurface(bitmap);
    }
    GlyphSheet sheet;
    const bool same = sheet.Read(bytes) && SheetDrawsAsSdlTtf(font, sheet);
    TTF_CloseFont(font);
    if (!same)
        return 1;
    std::ofstream file(out, std::ios::binary);
    file << bytes;
    if (!file.flush()) {
        std::fprintf(stderr, "web_assets: %s cannot be written\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "picture" && argc == 4)
        return WritePicture(argv[2], argv[3]);
    if (command == "glyphs" && argc == 5) {
        if (TTF_Init() != 0)
            return 1;
        const int result = WriteGlyphs(argv[2], std::atoi(argv[3]), argv[4]);
        TTF_Quit();
        return result;
    }
    std::fprintf(stderr, "usage: web_assets picture IN OUT | glyphs FONT SIZE FOLDER\n");
    return 2;
}
