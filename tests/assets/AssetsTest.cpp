// Checks the files in assets/ the way the game uses them: every picture loads with IMG_Load at the
// size the drawing code assumes, sprites carry a real alpha channel, the sky tiles, and the font opens
// at the sizes the screens use and leaves room for the numbers drawn with it.
// The repository is only read, never written.

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string assetPath(const std::string& name) {
    return std::string(TRUNDLE_SOURCE_DIR) + "/assets/" + name;
}

std::vector<unsigned char> readHead(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

bool startsWith(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

const std::vector<unsigned char> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const std::vector<unsigned char> kJpegSignature = {0xFF, 0xD8};

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface load(const std::string& name) { return Surface(IMG_Load(assetPath(name).c_str())); }

struct Rgba {
    Uint8 r, g, b, a;
};

// Reads one pixel whatever the surface's depth; the caller keeps x and y inside the surface.
Rgba pixelAt(SDL_Surface* s, int x, int y) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const int bpp = s->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
        case 1: value = *p; break;
        case 2: value = *reinterpret_cast<const Uint16*>(p); break;
        case 3:
            value = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (p[0] << 16 | p[1] << 8 | p[2])
                                                    : (p[0] | p[1] << 8 | p[2] << 16);
            break;
        default: value = *reinterpret_cast<const Uint32*>(p); break;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    Rgba c{};
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

double luminance(const Rgba& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

// ---------------------------------------------------------------------------------------------
// Sprites: PNG, exact size, 32 bits with an alpha mask, transparent corners.

struct SpriteCase {
    const char* file;
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& os, const SpriteCase& c) { return os << c.file; }

const SpriteCase kSprites[] = {
    {"trund.png", 60, 75},
    {"trund-idle.png", 60, 75},
    {"pebble.png", 89, 24},
    {"bee.png", 25, 25},
    {"meteor.png", 182, 183},
    {"sound-off.png", 22, 22},
    {"pad-buttons.png", 7 * 24, 24},  // seven buttons of 24 x 24 in a row (PadHints)
};

class AssetSpriteTest : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(AssetSpriteTest, IsAPngWithTheExpectedSize) {
    const SpriteCase& c = GetParam();
    EXPECT_TRUE(startsWith(readHead(assetPath(c.file), 8), kPngSignature)) << c.file;
    Surface s = load(c.file);
    ASSERT_TRUE(s) << c.file << ": " << IMG_GetError();
    EXPECT_EQ(c.width, s->w);
    EXPECT_EQ(c.height, s->h);
}

TEST_P(AssetSpriteTest, HasARealAlphaChannelAndTransparentCorners) {
    const SpriteCase& c = GetParam();
    Surface s = load(c.file);
    ASSERT_TRUE(s) << c.file << ": " << IMG_GetError();
    EXPECT_EQ(32, s->format->BitsPerPixel);
    ASSERT_NE(0u, s->format->Amask) << c.file << " has no alpha channel";
    const int corners[4][2] = {{0, 0}, {s->w - 1, 0}, {0, s->h - 1}, {s->w - 1, s->h - 1}};
    for (const auto& corner : corners) {
        EXPECT_EQ(0, pixelAt(s.get(), corner[0], corner[1]).a)
            << c.file << " corner (" << corner[0] << ", " << corner[1] << ")";
    }
    // A figure is there: something in the picture is clearly visible.
    int visible = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (pixelAt(s.get(), x, y).a >= 128) ++visible;
    EXPECT_GT(visible, s->w * s->h / 10) << c.file << " is nearly empty";
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetSpriteTest, ::testing::ValuesIn(kSprites));

// The game lands the hero when row 71 of its box meets a pebble's top, so both poses must have
// their feet down there, or the hero would seem to hover above the pebble.
class AssetHeroFeetTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AssetHeroFeetTest, FeetReachTheLandingRow) {
    Surface s = load(GetParam());
    ASSERT_TRUE(s) << GetParam() << ": " << IMG_GetError();
    int lowest = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (pixelAt(s.get(), x, y).a >= 128) lowest = y;
    EXPECT_GE(lowest, 71) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetHeroFeetTest, ::testing::Values("trund.png", "trund-idle.png"));

// The pebble's rows 2 to 12 are the flat top the hero lands on: solid across its width and
// lighter than the rough underside, with nothing above it.
TEST(AssetPebbleTest, HasAFlatLighterTopToLandOn) {
    Surface s = load("pebble.png");
    ASSERT_TRUE(s) << IMG_GetError();
    ASSERT_EQ(89, s->w);
    ASSERT_EQ(24, s->h);
    for (int x = 0; x < s->w; ++x) EXPECT_EQ(0, pixelAt(s.get(), x, 0).a) << "row 0, x " << x;
    for (int x = 8; x <= 80; ++x)
        for (int y = 4; y <= 10; ++y) EXPECT_EQ(255, pixelAt(s.get(), x, y).a) << "x " << x << ", y " << y;

    auto meanLuminance = [&](int fromRow, int toRow) {
        double sum = 0;
        int count = 0;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Rgba c = pixelAt(s.get(), x, y);
                if (c.a == 255) {
                    sum += luminance(c);
                    ++count;
                }
            }
        return count ? sum / count : 0.0;
    };
    EXPECT_GT(meanLuminance(4, 10), meanLuminance(14, 20) + 30);
}

// Meteors are far-off scenery: see-through everywhere, so they never look solid.
TEST(AssetMeteorTest, IsPartlyTransparentEverywhere) {
    Surface s = load("meteor.png");
    ASSERT_TRUE(s) << IMG_GetError();
    Uint8 strongest = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) strongest = std::max(strongest, pixelAt(s.get(), x, y).a);
    EXPECT_LT(strongest, 230);
}

// ---------------------------------------------------------------------------------------------
// Window-sized pictures: JPEG, 450 x 640, and a real picture rather than a flat fill.

class AssetBackgroundTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AssetBackgroundTest, IsAJpegFillingTheWindow) {
    const char* file = GetParam();
    EXPECT_TRUE(startsWith(readHead(assetPath(file), 2), kJpegSignature)) << file;
    Surface s = load(file);
    ASSERT_TRUE(s) << file << ": " << IMG_GetError();
    EXPECT_EQ(450, s->w);
    EXPECT_EQ(640, s->h);

    double darkest = 255, lightest = 0;
    for (int y = 0; y < s->h; y += 4)
        for (int x = 0; x < s->w; x += 4) {
            const double l = luminance(pixelAt(s.get(), x, y));
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    EXPECT_GT(lightest - darkest, 16.0) << file << " looks like a flat fill";
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetBackgroundTest,
                         ::testing::Values("bg-home.jpg", "bg-game-clouds.jpg", "bg-pause.jpg",
                                           "bg-pause-replay.jpg", "bg-game-over.jpg", "bg-newhighscore.jpg",
                                           "bg-highscore.jpg"));

// Two copies of the sky are stacked while it scrolls: the bottom row must run on into the top row.
TEST(AssetCloudSkyTest, TopAndBottomRowsMatchSoTheSkyTiles) {
    Surface s = load("bg-game-clouds.jpg");
    ASSERT_TRUE(s) << IMG_GetError();
    ASSERT_EQ(640, s->h);
    std::array<double, 3> diff{};
    for (int x = 0; x < s->w; ++x) {
        const Rgba top = pixelAt(s.get(), x, 0);
        const Rgba bottom = pixelAt(s.get(), x, s->h - 1);
        diff[0] += std::abs(top.r - bottom.r);
        diff[1] += std::abs(top.g - bottom.g);
        diff[2] += std::abs(top.b - bottom.b);
    }
    const char* channel[] = {"red", "green", "blue"};
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(diff[i] / s->w, 4.0) << channel[i] << " differs across the seam";
}

// ---------------------------------------------------------------------------------------------
// The font: a TrueType file with its licence beside it, opening at every size the screens use.

const char kFont[] = "smileymonster.ttf";

class AssetFontTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(0, TTF_Init()) << TTF_GetError();
        font_ = TTF_OpenFont(assetPath(kFont).c_str(), GetParam());
        ASSERT_NE(nullptr, font_) << TTF_GetError();
    }
    void TearDown() override {
        if (font_) TTF_CloseFont(font_);
        TTF_Quit();
    }
    TTF_Font* font_ = nullptr;
};

TEST_P(AssetFontTest, HasTheGlyphsTheScreensUseAndFitsItsSize) {
    const int points = GetParam();
    const std::string needed =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz:!_-.";
    for (char ch : needed)
        EXPECT_TRUE(TTF_GlyphIsProvided(font_, static_cast<Uint16>(ch))) << "glyph '" << ch << "'";
    EXPECT_GE(TTF_FontHeight(font_), points);
    EXPECT_LE(TTF_FontHeight(font_), points * 2);

    const SDL_Color ink = {0x11, 0x33, 0x44, 0};
    Surface digits(TTF_RenderUTF8_Blended(font_, "0123456789", ink));
    ASSERT_TRUE(digits) << TTF_GetError();
    EXPECT_GT(digits->w, 0);
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetFontTest, ::testing::Values(11, 14, 50));

// The game-over score is drawn at 50 points, right-aligned in six characters from x 95, and must
// end before the best score starts at x 285; the high-score table right-aligns ten characters of
// 14-point score from x 310 inside the 450-wide window.
struct FitCase {
    int points;
    const char* widest;
    int room;
};

std::ostream& operator<<(std::ostream& os, const FitCase& c) {
    return os << c.points << "pt \"" << c.widest << "\" in " << c.room;
}

const FitCase kFits[] = {
    {50, "888888", 285 - 95},
    {14, "8888888888", 450 - 310},
};

class AssetScoreFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override { ASSERT_EQ(0, TTF_Init()) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

TEST_P(AssetScoreFitTest, ScoresFitTheirPlace) {
    const FitCase& c = GetParam();
    std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(
        TTF_OpenFont(assetPath(kFont).c_str(), c.points), TTF_CloseFont);
    ASSERT_TRUE(font) << TTF_GetError();
    int w = 0, h = 0;
    ASSERT_EQ(0, TTF_SizeUTF8(font.get(), c.widest, &w, &h)) << TTF_GetError();
    EXPECT_GT(w, 0);
    EXPECT_LE(w, c.room);
}

INSTANTIATE_TEST_SUITE_P(Assets, AssetScoreFitTest, ::testing::ValuesIn(kFits));

TEST(AssetFontFileTest, IsTrueTypeWithItsLicenceBesideIt) {
    EXPECT_TRUE(startsWith(readHead(assetPath(kFont), 4), {0x00, 0x01, 0x00, 0x00}));
    std::ifstream licence(assetPath("smileymonster-LICENSE.txt"));
    ASSERT_TRUE(licence) << "assets/smileymonster-LICENSE.txt is missing";
    const std::string text((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("Open Font License"));
    EXPECT_NE(std::string::npos, text.find("Copyright"));
}

}  // namespace
