// Reading glyph sheets, and sizing and drawing text as SDL_ttf 2.0.11's solid rendering does.
#include "engine/platform/web/GlyphSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Measures and draws Latin-1 text from ready-made glyph pictures instead of a font engine. A
// font's bytes and size name the sheet, and Read fills the ascent, the line height and the glyph
// table from that sheet's bytes. Size and Render only look glyphs up there, so Read must have
// succeeded first. Render starts with Size, so its picture has exactly the measured width and
// height.
std::string GlyphSheet::FileName(const std::string& fontBytes, int points) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char byte : fontBytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char name[64];
    // The hash is padded to 16 digits; with a dash, at most 11 characters of number and ".glyphs"
    // the name fits the 64 bytes.
    std::snprintf(name, sizeof name, "%016llx-%d.glyphs", static_cast<unsigned long long>(hash), points);
    return name;
}

bool GlyphSheet::Read(const std::string& bytes) {
    glyphs.assign(Characters, Glyph{});
    const size_t magic = std::strlen(Magic);
    if (bytes.compare(0, magic, Magic) != 0)
        return false;
    size_t at = magic;
    bool whole = true;
    // Numbers are four bytes, lowest first: 2C 01 00 00 gives 300, FF FF FF FF gives -1. Past the
    // end it returns 0 and clears `whole`, which is checked once per glyph.
    const auto next = [&bytes, &at, &whole]() {
        if (at + 4 > bytes.size()) {
            whole = false;
            return 0;
        }
        unsigned value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)])) << (8 * i);
        at += 4;
        return static_cast<int>(value);
    };
    ascent = next();
    height = next();
    for (Glyph& glyph : glyphs) {
        glyph.present = next() != 0;
        glyph.minx = next();
        glyph.maxx = next();
        glyph.miny = next();
        glyph.maxy = next();
        glyph.advance = next();
        glyph.width = next();
        glyph.rows = next();
        const size_t size = static_cast<size_t>(std::max(glyph.width, 0)) * static_cast<size_t>(std::max(glyph.rows, 0));
        if (!whole || at + size > bytes.size()) {
            glyphs.assign(Characters, Glyph{});
            return false;
        }
        glyph.bitmap.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
        at += size;
    }
    return true;
}

void GlyphSheet::Size(const char* text, int& width, int& textHeight) const {
    int minx = 0;
    int maxx = 0;
    int miny = 0;
    int x = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph& glyph = Of(static_cast<unsigned char>(*c));
        // A first glyph with minx -2, maxx 9 and advance 10 gives minx -2 and maxx 10, so width
        // 12.
        minx = std::min(minx, x + glyph.minx);
        maxx = std::max(maxx, x + std::max(glyph.advance, glyph.maxx));
        x += glyph.advance;
        miny = std::min(miny, glyph.miny);
    }
    width = maxx - minx;
    textHeight = std::max(ascent - miny, height);
}

bool GlyphSheet::Render(const char* text, std::vector<uint8_t>& pixels, int& width, int& textHeight) const {
    Size(text, width, textHeight);
    if (width <= 0)
        return false;
    // SDL's 8-bit surface rows are padded to four bytes; a glyph reaching past the row's end
    // spills into the next row as it does there.
    const int pitch = (width + 3) & ~3;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * static_cast<size_t>(textHeight), 0);
    int xstart = 0;
    bool first = true;
    for (const char* c = text; *c != '\0'; ++c) {
        const Glyph& glyph = Of(static_cast<unsigned char>(*c));
        int columns = glyph.width;
        // Only the columns drawn are cut; the bitmap's rows are still glyph.width apart.
        if (columns > glyph.maxx - glyph.minx)
            columns = glyph.maxx - glyph.minx;
        // A first glyph reaching left of the pen moves the pen right: with minx -2 it starts at 2,
        // and the picture at column 0.
        if (first && glyph.minx < 0)
            xstart -= glyph.minx;
        first = false;
        const int yoffset = ascent - glyph.maxy;
        for (int row = 0; row < glyph.rows; ++row) {
            if (row + yoffset < 0 || row + yoffset >= textHeight)
                continue;
            const long start = static_cast<long>(row + yoffset) * pitch + xstart + glyph.minx;
            for (int column = 0; column < columns; ++column) {
                const long to = start + column;
                if (to >= 0 && to < static_cast<long>(surface.size()))
                    surface[static_cast<size_t>(to)] |= glyph.bitmap[static_cast<size_t>(row * glyph.width + column)];
            }
        }
        xstart += glyph.advance;
    }
    // The row padding is dropped here: width 10 was drawn with a pitch of 12.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(textHeight), 0);
    for (int y = 0; y < textHeight; ++y)
        std::copy_n(surface.begin() + static_cast<long>(y) * pitch, width, pixels.begin() + static_cast<long>(y) * width);
    return true;
}
