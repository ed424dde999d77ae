// The font's glyphs as the desktop's SDL_ttf draws them, read from a sheet made at build time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The browser's font rendering is not the desktop's: the page draws text from sheets made with
// the desktop's SDL_ttf 2.0.11 (tools/web/WebAssets.cpp), one per font file and size, holding
// every Latin-1 character's metrics and one-bit picture. Sizing and drawing follow that
// library's own TTF_SizeText and TTF_RenderText_Solid step for step (the font has no kerning
// table, so there is no kerning), so the page's text has the desktop's pixels.
class GlyphSheet {
public:
    static constexpr const char* Magic = "glyph sheet 1\n";
    static constexpr int Characters = 256;  // Latin-1

    // The sheet's file name for a font file's bytes at `points`: "<hash>-<points>.glyphs".
    static std::string FileName(const std::string& fontBytes, int points);

    // Takes a sheet's bytes; false (the sheet then empty) when they are not a whole sheet.
    bool Read(const std::string& bytes);
    // What TTF_SizeText gives for the Latin-1 text.
    void Size(const char* text, int& width, int& height) const;
    // What TTF_RenderText_Solid draws: width x height bytes, 1 where the text's colour goes and
    // 0 for the colour key. False, drawing nothing, for a text of no width.
    bool Render(const char* text, std::vector<uint8_t>& pixels, int& width, int& height) const;

private:
    struct Glyph {
        bool present = false;
        int minx = 0;
        int maxx = 0;
        int miny = 0;
        int maxy = 0;
        int advance = 0;
        int width = 0;  // of the bitmap
        int rows = 0;
        std::vector<uint8_t> bitmap;  // width x rows, 0 or 1
    };
    const Glyph& Of(unsigned char code) const { return glyphs[code]; }

    int ascent = 0;
    int height = 0;
    std::vector<Glyph> glyphs = std::vector<Glyph>(Characters);
};
