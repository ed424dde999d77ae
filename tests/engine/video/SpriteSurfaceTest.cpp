// Sprite pictures: shared loading, conversions for display, and blits, clipped and through a locked screen.
#include "engine/BaseEngine.h"
#include "engine/video/SpriteSurface.h"
#include "engine/video/SurfaceLock.h"
#include "tests/engine/EngineTestFixtures.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace enginetest;

namespace {

// Width and height differ, so a mix-up of rows and columns shows. The picture has 24 pixels, and
// tests below write some of the coordinates and counts out by hand from these two sizes.
constexpr int PictureWidth = 6;
constexpr int PictureHeight = 4;

}  // namespace

// A started engine, a black screen and a 6 x 4 picture whose pixels tell where they lie.
class SpriteSurfaceTest : public testing::Test {
protected:
    // A fatal failure in here skips the test body, but GoogleTest still runs TearDown, so Shutdown
    // is called after a failed start as well.
    void SetUp() override {
        ASSERT_EQ(harness::StartEngine(engine), 0);
        SDL_FillRect(engine.screen, nullptr, 0);
        ASSERT_TRUE(WriteBmp("assets/picture.bmp", PictureWidth, PictureHeight,
                             PositionPattern(PictureWidth, PictureHeight)));
    }
    void TearDown() override { engine.Shutdown(); }

    // Pixel (c, r) of the picture.
    static uint32_t Picture(int c, int r) {
        // Pixels lie row by row: Picture(5, 3) is index 5 + 3 * 6 = 23, the last one. Nothing
        // checks the range, so callers must keep c in 0..5 and r in 0..3. The whole pattern is
        // built anew on each call.
        return PositionPattern(PictureWidth, PictureHeight)[static_cast<size_t>(c + r * PictureWidth)];
    }

    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // engine and outlasts it.
    WorkFolder folder;
    BaseEngine engine{6};
};

TEST_F(SpriteSurfaceTest, LoadsAPictureAndReportsItsSize) {
    SpriteSurface sprite;
    EXPECT_FALSE(sprite.IsLoaded());
    EXPECT_EQ(sprite.surface, nullptr);
    ASSERT_TRUE(sprite.LoadFile("assets/picture.bmp"));
    ASSERT_NE(sprite.surface, nullptr);
    EXPECT_EQ(sprite.GetWidth(), PictureWidth);
    EXPECT_EQ(sprite.GetHeight(), PictureHeight);
}

TEST_F(SpriteSurfaceTest, AFileThatCannotBeReadLeavesAnEmptySpriteThatDrawsNothing) {
    folder.WriteFile("assets/broken.png", "not a picture at all");
    // Different ways to fail: a name with no file, a file whose bytes are no picture, and a
    // directory, since "assets" holds the files written above.
    for (const char* path : {"assets/missing.png", "assets/broken.png", "assets", ""}) {
        SpriteSurface sprite;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sprite.LoadFile(path)) << path;
        // Text still waiting in the stdio buffer would escape the capture, so it is flushed before
        // the captured output is read. A failed load must print nothing.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        EXPECT_EQ(sprite.surface, nullptr) << path;
        EXPECT_EQ(sprite.ConvertForDisplay(), nullptr) << path;
        // With no picture to draw, Blit has to report an error and not a silent success.
        EXPECT_NE(sprite.Blit(engine.screen, 0, 0, 0, 0, 10, 10), 0) << path;
    }
    // Checked once after the loop: had any of the failed blits touched the window, fewer than 450
    // * 640 = 288000 pixels would still be black.
    EXPECT_EQ(harness::CountColour(engine, 0, 0, 0, 450, 640), 450 * 640);
}

TEST_F(SpriteSurfaceTest, ASecondLoadReplacesThePictureAndAFailedOneEmptiesIt) {
    // 3 x 9 differs from the first picture in both directions, so width and height alone tell
    // which picture the sprite holds.
    ASSERT_TRUE(WriteBmp("assets/other.bmp", 3, 9, std::vector<uint32_t>(27, 0x445566)));
    SpriteSurface sprite;
    ASSERT_TRUE(sprite.LoadFile("assets/picture.bmp"));
    ASSERT_TRUE(sprite.LoadFile("assets/other.bmp"));
    EXPECT_EQ(sprite.GetWidth(), 3);
    EXPECT_EQ(sprite.GetHeight(), 9);
    // The sprite must not fall back on the picture it held before: after a failed load it is as
    // empty as a new one.
    EXPECT_FALSE(sprite.LoadFile("assets/missing.png"));
    EXPECT_EQ(sprite.surface, nullptr);
}

TEST_F(SpriteSurfaceTest, BlitCopiesTheSourceRectangleClippedToBothSurfaces) {
    struct Case {
        const char* name;
        int sourceX, sourceY, targetX, targetY, width, height;
    };
    // The source at (4, 2) asks for 5 x 5 pixels, but only columns 4..5 and rows 2..3 exist, so 4
    // are copied. At (-2, -3) columns 2..5 of row 3 remain, again 4. At (447, 638) three columns
    // and two rows fit, 6 pixels. x = 450 is the first column beyond the window.
    const Case cases[] = {
        {"whole picture", 0, 0, 10, 20, PictureWidth, PictureHeight},
        {"larger than the picture", 0, 0, 10, 20, 100, 100},
        {"part of the picture", 2, 1, 30, 40, 3, 2},
        {"source reaching past the picture", 4, 2, 30, 40, 5, 5},
        {"left of and above the window", 0, 0, -2, -3, PictureWidth, PictureHeight},
        {"past the right and bottom edges", 0, 0, 447, 638, PictureWidth, PictureHeight},
        {"wholly outside the window", 0, 0, 450, 0, PictureWidth, PictureHeight},
    };
    SpriteSurface sprite;
    ASSERT_TRUE(sprite.LoadFile("assets/picture.bmp"));
    for (const Case& c : cases) {
        // Clearing the window for each case keeps the previous case's pixels from being counted as
        // wrong.
        SDL_FillRect(engine.screen, nullptr, 0);
        // A blit that is clipped away entirely still counts as a success and returns 0.
        EXPECT_EQ(sprite.Blit(engine.screen, c.sourceX, c.sourceY, c.targetX, c.targetY, c.width, c.height), 0)
            << c.name;
        // Every window pixel holds the picture's pixel that lands there, or stays black.
        int copied = 0;
        int wrong = 0;
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 450; ++x) {
                // Runs the copy backwards, from a window pixel to its source pixel. In "part of
                // the picture", x = 31 gives 31 - 30 + 2 = column 3.
                const int c0 = x - c.targetX + c.sourceX;
                const int r0 = y - c.targetY + c.sourceY;
                // Only the upper bounds of c0 and r0 need a test: the cases have no negative
                // source position, so x >= targetX and y >= targetY already keep both at 0 or
                // more.
                const bool inside = x >= c.targetX && x < c.targetX + c.width && y >= c.targetY &&
                                    y < c.targetY + c.height && c0 < PictureWidth && r0 < PictureHeight;
                // Picture is called only for inside pixels, which keeps its index within the
                // pattern.
                const uint32_t expected = inside ? Picture(c0, r0) : 0u;
                copied += inside ? 1 : 0;
                // Counts both missing picture pixels and stray ones drawn outside the rectangle,
                // and gives one message per case where a check per pixel could give 288000.
                wrong += harness::PixelAt(engine, x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        // Guards the comparison itself: if the formula above called no pixel inside, a blit that
        // drew nothing would pass. Only the case outside the window may copy nothing.
        if (std::string(c.name) != "wholly outside the window") {
            EXPECT_GT(copied, 0) << c.name;
        }
    }
}

TEST_F(SpriteSurfaceTest, ConvertedPictureKeepsItsColoursAndItsTransparency) {
    SpriteSurface sprite;
    ASSERT_TRUE(sprite.LoadFile(Fixture("alpha-2x2.png").c_str()));
    SDL_Surface* converted = sprite.ConvertForDisplay();
    ASSERT_NE(converted, nullptr);
    // Conversion swaps the sprite's own surface for the converted one, so a pointer taken from
    // sprite.surface earlier no longer names what the sprite draws.
    EXPECT_EQ(sprite.surface, converted);
    EXPECT_EQ(converted->format->BitsPerPixel, 32);
    EXPECT_NE(converted->format->Amask, 0u);
    // Onto a blue window: opaque pixels replace it, the transparent one leaves it, the
    // half-transparent green one mixes with it.
    SDL_FillRect(engine.screen, nullptr, 0x0000FF);
    ASSERT_EQ(sprite.Blit(engine.screen, 0, 0, 100, 100, 2, 2), 0);
    EXPECT_EQ(harness::PixelAt(engine, 100, 100), 0xFF0000u);
    EXPECT_EQ(harness::PixelAt(engine, 101, 101), 0xFFFFFFu);
    EXPECT_EQ(harness::PixelAt(engine, 100, 101), 0x0000FFu);
    // Half green over full blue should leave both channels near 0x80. The limits 0x60 and 0xA0
    // give 32 steps either way, enough for differences in rounding but not for a pixel that is
    // copied or left out.
    const uint32_t mixed = harness::PixelAt(engine, 101, 100);
    EXPECT_GT((mixed >> 8) & 0xFF, 0x60u);
    EXPECT_LT((mixed >> 8) & 0xFF, 0xA0u);
    EXPECT_GT(mixed & 0xFF, 0x60u);
    EXPECT_LT(mixed & 0xFF, 0xA0u);
}

TEST_F(SpriteSurfaceTest, BlitOntoALockedScreenReleasesTheLockForItselfOnly) {
    SpriteSurface sprite;
    ASSERT_TRUE(sprite.LoadFile("assets/picture.bmp"));
    // Marked for asynchronous blits, the dummy screen needs a lock, as a hardware screen would.
    engine.screen->flags |= SDL_ASYNCBLIT;
    ASSERT_TRUE(SDL_MUSTLOCK(engine.screen));
    ASSERT_EQ(SurfaceLock::Lock(engine.screen), 0);
    // Results are only stored while the screen is locked and checked after it is unlocked and its
    // flag is cleared, so that a failed check cannot leave the test with the lock held.
    const int result = sprite.Blit(engine.screen, 0, 0, 10, 10, PictureWidth, PictureHeight);
    const int lockCount = SurfaceLock::Count(engine.screen);
    // Still locked for SDL after the sprite's blit: another blit is refused.
    const int blitWhileLocked = sprite.surface != nullptr
                                    ? SDL_BlitSurface(sprite.surface, nullptr, engine.screen, nullptr)
                                    : -2;
    SurfaceLock::Unlock(engine.screen);
    engine.screen->flags &= ~static_cast<Uint32>(SDL_ASYNCBLIT);
    EXPECT_EQ(result, 0);
    // The blit must take the lock back after lifting it: the caller's single lock is still
    // counted.
    EXPECT_EQ(lockCount, 1);
    // SDL answers -1 for a locked surface. The -2 used when the sprite has no surface can't be
    // mistaken for that refusal.
    EXPECT_EQ(blitWhileLocked, -1);
    EXPECT_EQ(SurfaceLock::Count(engine.screen), 0);
    // First and last pixel of the picture: 10 + 5 = 15 and 10 + 3 = 13 for the far corner.
    EXPECT_EQ(harness::PixelAt(engine, 10, 10), Picture(0, 0));
    EXPECT_EQ(harness::PixelAt(engine, 15, 13), Picture(5, 3));
}

TEST_F(SpriteSurfaceTest, OpaqueConversionDrawsExactlyThePixelsOfThePictureAsLoaded) {
    SpriteSurface loaded;
    SpriteSurface converted;
    ASSERT_TRUE(loaded.LoadFile("assets/picture.bmp"));
    ASSERT_TRUE(converted.LoadFile("assets/picture.bmp"));
    SDL_Surface* result = converted.ConvertForOpaqueDisplay();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(converted.surface, result);
    // The window's own format without alpha; the other sprite still holds the picture as loaded.
    EXPECT_EQ(result->format->BitsPerPixel, engine.screen->format->BitsPerPixel);
    EXPECT_EQ(result->format->Rmask, engine.screen->format->Rmask);
    EXPECT_EQ(result->format->Gmask, engine.screen->format->Gmask);
    EXPECT_EQ(result->format->Bmask, engine.screen->format->Bmask);
    EXPECT_EQ(result->format->Amask, 0u);
    EXPECT_EQ(loaded.surface->format->BitsPerPixel, 24);

    struct Case {
        const char* name;
        int sourceX, sourceY, targetX, targetY, width, height;
        int drawn;  // pixels of the window that show the picture
    };
    // At (-3, -2) columns 3..5 and rows 2..3 stay visible, 3 * 2 pixels. At (446, 637) columns
    // 446..449 and rows 637..639 of the window are covered, 4 * 3.
    const Case cases[] = {
        {"whole picture", 0, 0, 10, 20, PictureWidth, PictureHeight, 24},
        {"part of the picture", 2, 1, 30, 40, 3, 2, 6},
        {"cut at the top-left corner", 0, 0, -3, -2, PictureWidth, PictureHeight, 3 * 2},
        {"cut at the bottom-right corner", 0, 0, 446, 637, PictureWidth, PictureHeight, 4 * 3},
    };
    // Takes a copy, because the next fill overwrites the screen. The pitch is in bytes, so height
    // * pitch / 4 counts 32-bit pixels, including any padding at the row ends; this needs a screen
    // of 32 bits per pixel.
    const auto frame = [this] {
        const auto* pixels = static_cast<const uint32_t*>(engine.screen->pixels);
        return std::vector<uint32_t>(pixels, pixels + engine.screen->h * engine.screen->pitch / 4);
    };
    for (const Case& c : cases) {
        SDL_FillRect(engine.screen, nullptr, 0x0A0B0C);
        loaded.Blit(engine.screen, c.sourceX, c.sourceY, c.targetX, c.targetY, c.width, c.height);
        const std::vector<uint32_t> asLoaded = frame();
        // Same background as before the first blit, so the two frames can differ only through the
        // sprites.
        SDL_FillRect(engine.screen, nullptr, 0x0A0B0C);
        converted.Blit(engine.screen, c.sourceX, c.sourceY, c.targetX, c.targetY, c.width, c.height);
        const std::vector<uint32_t> fromConverted = frame();
        // Looks at the frame of the converted sprite; the comparison below extends the result to
        // the other one. The whole picture leaves 288000 - 24 = 287976 background pixels. This
        // works only while no pixel of the pattern has the background colour 0x0A0B0C.
        EXPECT_EQ(harness::CountColour(engine, 0x0A0B0C, 0, 0, 450, 640), 450 * 640 - c.drawn) << c.name;
        int different = 0;
        for (size_t i = 0; i < asLoaded.size(); ++i)
            different += asLoaded[i] != fromConverted[i] ? 1 : 0;
        EXPECT_EQ(different, 0) << c.name;
    }
}

TEST_F(SpriteSurfaceTest, SpritesOfOneFileShareOneDecodedPictureThatOutlivesEachOfThem) {
    // The cache is shared beyond this test, so its counter may already be above zero and only the
    // increase is compared.
    const int decodesBefore = PictureCache::Shared().GetDecodeCount();
    // Held by pointer so that these two can be destroyed in the middle of the test while the third
    // lives on.
    auto first = std::make_unique<SpriteSurface>();
    auto second = std::make_unique<SpriteSurface>();
    SpriteSurface third;
    ASSERT_TRUE(first->LoadFile("assets/picture.bmp"));
    ASSERT_TRUE(second->LoadFile("assets/picture.bmp"));
    ASSERT_TRUE(third.LoadFile("assets/picture.bmp"));
    EXPECT_EQ(first->surface, second->surface);
    // Converting one sprite leaves the others' picture as it was; the converted copy is shared too.
    ASSERT_NE(first->ConvertForDisplay(), nullptr);
    ASSERT_NE(third.ConvertForDisplay(), nullptr);
    // The third sprite converted after the first and got the very same surface, not an equal copy.
    EXPECT_EQ(first->surface, third.surface);
    EXPECT_NE(second->surface, third.surface);
    // The second sprite never converted, so it must still hold the 24-bit picture as decoded.
    EXPECT_EQ(second->surface->format->BitsPerPixel, 24);
    // Three loads and two conversions together cost one decode.
    EXPECT_EQ(PictureCache::Shared().GetDecodeCount(), decodesBefore + 1);

    // The first sprite shares the converted surface with the third. Destroying it must not free
    // those pixels, which the blit below still reads.
    first.reset();
    second.reset();
    ASSERT_EQ(third.Blit(engine.screen, 0, 0, 50, 60, PictureWidth, PictureHeight), 0);
    for (int r = 0; r < PictureHeight; ++r)
        for (int c = 0; c < PictureWidth; ++c)
            EXPECT_EQ(harness::PixelAt(engine, 50 + c, 60 + r), Picture(c, r)) << c << "," << r;
}

TEST_F(SpriteSurfaceTest, APictureHandedToTheSpriteIsConvertedOnItsOwn) {
    const int picturesBefore = PictureCache::Shared().GetCount();
    SpriteSurface sprite;
    // This surface comes from no file and bypasses LoadFile, so the cache has no entry for it. Its
    // masks put red in the high byte, which makes the fill value 0x336699 read as an ordinary RGB
    // colour.
    sprite.surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 3, 2, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(sprite.surface, nullptr);
    SDL_FillRect(sprite.surface, nullptr, 0x336699);
    SDL_Surface* converted = sprite.ConvertForOpaqueDisplay();
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->format->Amask, 0u);
    // Converting such a surface must not add it to the shared cache.
    EXPECT_EQ(PictureCache::Shared().GetCount(), picturesBefore);
    ASSERT_EQ(sprite.Blit(engine.screen, 0, 0, 7, 8, 3, 2), 0);
    // 3 * 2 = 6 pixels, the last of them at (7 + 2, 8 + 1) = (9, 9).
    EXPECT_EQ(harness::CountColour(engine, 0x336699, 0, 0, 450, 640), 6);
    EXPECT_EQ(harness::PixelAt(engine, 9, 9), 0x336699u);
}

TEST_F(SpriteSurfaceTest, ConvertsThePictureItHoldsWhateverHappenedToItsFileSince) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. A failed
        // ASSERT inside one of them returns from that lambda only.
        void (*change)();
    };
    const Case cases[] = {
        {"file replaced by another picture",
         [] { ASSERT_TRUE(WriteBmp("assets/picture.bmp", 2, 2, std::vector<uint32_t>(4, 0x00FF00))); }},
        {"file removed", [] { ASSERT_EQ(std::remove("assets/picture.bmp"), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBmp("assets/picture.bmp", PictureWidth, PictureHeight,
                             PositionPattern(PictureWidth, PictureHeight)));
        // Both conversions are tried with a new sprite, and the file is changed between loading
        // and converting.
        for (const bool opaque : {false, true}) {
            SpriteSurface sprite;
            ASSERT_TRUE(sprite.LoadFile("assets/picture.bmp"));
            c.change();
            ASSERT_NE(opaque ? sprite.ConvertForOpaqueDisplay() : sprite.ConvertForDisplay(), nullptr);
            // A conversion that read the file again would report 2 x 2 here after the replacement,
            // or fail after the removal.
            EXPECT_EQ(sprite.GetWidth(), PictureWidth);
            EXPECT_EQ(sprite.GetHeight(), PictureHeight);
            SDL_FillRect(engine.screen, nullptr, 0);
            ASSERT_EQ(sprite.Blit(engine.screen, 0, 0, 20, 30, PictureWidth, PictureHeight), 0);
            int different = 0;
            for (int r = 0; r < PictureHeight; ++r)
                for (int col = 0; col < PictureWidth; ++col)
                    different += harness::PixelAt(engine, 20 + col, 30 + r) != Picture(col, r) ? 1 : 0;
            EXPECT_EQ(different, 0) << (opaque ? "opaque" : "with alpha");
            // Puts the file back for the next pass, which has to load it and, in the second case,
            // remove it once more.
            ASSERT_TRUE(WriteBmp("assets/picture.bmp", PictureWidth, PictureHeight,
                                 PositionPattern(PictureWidth, PictureHeight)));
        }
    }
}

namespace {

// A 256 x 3 picture with an alpha channel in the given colour layout: column a has alpha a, each
// row one colour.
constexpr uint32_t AlphaRowColours[3] = {0x20C0FF, 0xFF0000, 0x000000};

// Alpha takes the top byte, so the three colour masks must share the lower 24 bits. The caller
// gets the surface to own, or null if SDL can't create it.
SDL_Surface* AlphaGradient(Uint32 rmask, Uint32 gmask, Uint32 bmask) {
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 3, 32, rmask, gmask, bmask, 0xFF000000);
    if (picture == nullptr)
        return nullptr;
    for (int row = 0; row < 3; ++row) {
        // The pitch is in bytes and may exceed 256 * 4, so the row start is found through a byte
        // pointer.
        auto* pixels = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + row * picture->pitch);
        const uint32_t colour = AlphaRowColours[row];
        // SDL_MapRGBA places the channels by the surface's masks, so both layouts hold the same
        // colours and differ only in byte order.
        for (int alpha = 0; alpha < 256; ++alpha)
            pixels[alpha] = SDL_MapRGBA(picture->format, static_cast<Uint8>(colour >> 16),
                                        static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour),
                                        static_cast<Uint8>(alpha));
    }
    return picture;
}

}  // namespace

// A picture with an alpha channel, converted for the window or as loaded: a see-through pixel
// leaves the window, an opaque one shows the picture's colour, the others lie between and come
// nearer the picture's colour as alpha grows. With the classic SDL 1.2 library, whose colours the
// engine keeps (the engine blends such pictures itself, so that sdl12-compat, which rounds
// otherwise, draws the same), every pixel is the one SDL's own blit gives, clipped as SDL clips.
TEST_F(SpriteSurfaceTest, PicturesWithAlphaBlendAsTheClassicLibraryBlends) {
    // sdl12-compat reports patch levels from 50 up. With it the exact comparison is skipped and
    // only the limits and the direction of the blend are checked.
    const bool classic = SDL_Linked_Version()->patch < 50;
    const SDL_PixelFormat* window = engine.screen->format;
    struct Layout {
        const char* name;
        Uint32 rmask, gmask, bmask;
    };
    // The second layout forces the blend to reorder channels instead of working on matching bytes.
    const Layout layouts[] = {
        {"the window's own layout", window->Rmask, window->Gmask, window->Bmask},
        {"red and blue the other way round", window->Bmask, window->Gmask, window->Rmask},
    };
    // Lies between the row colours, so channels move both ways. In row 0 red falls from 0x80 to
    // 0x20 while green rises from 0x40 to 0xC0; in row 2 all three fall to 0.
    constexpr uint32_t Under = 0x804010;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Has the window's size and colour masks, so SDL clips and blends here just as it would on
        // the screen.
        SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 450, 640, 32, window->Rmask, window->Gmask,
                                                      window->Bmask, 0);
        ASSERT_NE(reference, nullptr);
        SpriteSurface sprite;
        sprite.surface = AlphaGradient(layout.rmask, layout.gmask, layout.bmask);  // the sprite's reference
        ASSERT_NE(sprite.surface, nullptr);
        struct Place {
            int x, y;
        };
        // The first place shows the whole picture. At x = -60 the left edge cuts it and alpha
        // 60..255 remains. At (300, 638) alpha 0..149 remains, in rows 0 and 1 only.
        for (const Place place : {Place{10, 20}, Place{-60, 300}, Place{300, 638}}) {
            SCOPED_TRACE("at " + std::to_string(place.x) + ", " + std::to_string(place.y));
            SDL_FillRect(engine.screen, nullptr, Under);
            SDL_FillRect(reference, nullptr, Under);
            ASSERT_EQ(sprite.Blit(engine.screen, 0, 0, place.x, place.y, 256, 3), 0);
            // SDL_BlitSurface writes the clipped rectangle back into its target, so a new one is
            // made for each place. SDL 1.2 stores the position in 16 bits, hence the casts.
            SDL_Rect target{static_cast<Sint16>(place.x), static_cast<Sint16>(place.y), 256, 3};
            ASSERT_EQ(SDL_BlitSurface(sprite.surface, nullptr, reference, &target), 0);
            int checked = 0;
            for (int y = 0; y < 640; ++y) {
                for (int x = 0; x < 450; ++x) {
                    const uint32_t drawn = harness::PixelAt(engine, x, y) & 0xFFFFFF;
                    // Column a holds alpha a, so the distance from the picture's left edge is the
                    // alpha value itself.
                    const int alpha = x - place.x;
                    const int row = y - place.y;
                    if (alpha < 0 || alpha > 255 || row < 0 || row > 2) {
                        ASSERT_EQ(drawn, Under) << x << ", " << y << " lies outside the picture";
                        continue;
                    }
                    const uint32_t over = AlphaRowColours[row];
                    if (alpha == 0) {
                        ASSERT_EQ(drawn, Under) << "alpha 0 at " << x << ", " << y;
                    }
                    for (int shift : {0, 8, 16}) {
                        // A blend can't leave the range between its two colours: red in row 0 must
                        // stay within 0x20..0x80. A channel that wrapped around would fall
                        // outside.
                        const int low = std::min(Channel(over, shift), Channel(Under, shift));
                        const int high = std::max(Channel(over, shift), Channel(Under, shift));
                        ASSERT_GE(Channel(drawn, shift), low) << x << ", " << y;
                        ASSERT_LE(Channel(drawn, shift), high) << x << ", " << y;
                        if (alpha > 0) {
                            const uint32_t before = harness::PixelAt(engine, x - 1, y) & 0xFFFFFF;
                            // Turns both directions into one test. Red in row 0 falls, so this is
                            // -1, and a step from 0x70 to 0x60 gives -16 * -1 = 16. Zero is
                            // allowed because neighbouring alphas may round to the same value.
                            const int towards = Channel(over, shift) >= Channel(Under, shift) ? 1 : -1;
                            if (x > 0) {
                                ASSERT_GE((Channel(drawn, shift) - Channel(before, shift)) * towards, 0)
                                    << "alpha " << alpha << " at " << x << ", " << y;
                            }
                        }
                    }
                    if (alpha == 255) {
                        // Leaves room for one step per channel: a blend that divides by 256 takes
                        // 0x80 towards 0xFF at alpha 255 by 127 * 255 / 256 = 126, ending at 254.
                        ASSERT_LE(std::abs(Channel(drawn, 16) - Channel(over, 16)) +
                                      std::abs(Channel(drawn, 8) - Channel(over, 8)) +
                                      std::abs(Channel(drawn, 0) - Channel(over, 0)),
                                  3)
                            << "opaque at " << x << ", " << y;
                    }
                    if (classic) {
                        const auto* row0 = static_cast<const Uint8*>(reference->pixels) + y * reference->pitch;
                        const uint32_t fromSdl = reinterpret_cast<const Uint32*>(row0)[x] & 0xFFFFFF;
                        ASSERT_EQ(drawn, fromSdl) << "alpha " << alpha << " at " << x << ", " << y;
                    }
                    // Counts picture pixels only, since those outside have left through continue:
                    // 256 * 3 = 768 at the first place, 196 * 3 = 588 at the second and 150 * 2 =
                    // 300 at the third.
                    ++checked;
                }
            }
            EXPECT_GT(checked, 0);
        }
        // Only the reference is freed here; the gradient belongs to the sprite.
        SDL_FreeSurface(reference);
    }
}
