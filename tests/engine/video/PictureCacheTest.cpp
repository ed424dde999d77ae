// The shared picture cache: one decode per file and form, references, release, missing and changed files.
#include "engine/BaseEngine.h"
#include "engine/video/PictureCache.h"
#include "engine/video/PixelImage.h"
#include "engine/video/SpriteSurface.h"
#include "tests/engine/EngineTestFixtures.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

using namespace enginetest;

namespace {

// The 0xRRGGBB value of pixel (x, y) of a 24- or 32-bit picture.
uint32_t PictureRgb(const SDL_Surface* picture, int x, int y) {
    const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
    Uint32 value = 0;
    if (picture->format->BytesPerPixel == 4)
        value = reinterpret_cast<const Uint32*>(row)[x];
    else
        value = static_cast<Uint32>(row[x * 3]) | static_cast<Uint32>(row[x * 3 + 1]) << 8 |
                static_cast<Uint32>(row[x * 3 + 2]) << 16;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, picture->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

}  // namespace

// A started engine (the display forms need the window's format) in a fresh folder, and a cache
// of the test's own, so that the counts start from nothing.
class PictureCacheTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(harness::StartEngine(engine), 0); }
    void TearDown() override { engine.Shutdown(); }

    WorkFolder folder;
    BaseEngine engine{6};
    PictureCache cache;
};

TEST_F(PictureCacheTest, EachFileIsDecodedOnceAndSharedInEveryForm) {
    ASSERT_TRUE(WriteBmp("assets/a.bmp", 5, 3, PositionPattern(5, 3)));
    ASSERT_TRUE(WriteBmp("assets/b.bmp", 2, 2, std::vector<uint32_t>(4, 0x123456)));
    const PictureCache::Form forms[] = {PictureCache::AsLoaded, PictureCache::Display, PictureCache::DisplayAlpha,
                                        PictureCache::Argb32};
    std::vector<SDL_Surface*> held;
    for (PictureCache::Form form : forms) {
        SDL_Surface* first = cache.Acquire("assets/a.bmp", form);
        SDL_Surface* second = cache.Acquire("assets/a.bmp", form);
        ASSERT_NE(first, nullptr) << form;
        EXPECT_EQ(first, second) << form;
        // The cache's own reference and the two handed out.
        EXPECT_EQ(first->refcount, 3) << form;
        for (SDL_Surface* other : held)
            EXPECT_NE(first, other) << "each form is a picture of its own";
        held.push_back(first);
        held.push_back(second);
    }
    SDL_Surface* b = cache.Acquire("assets/b.bmp", PictureCache::DisplayAlpha);
    ASSERT_NE(b, nullptr);
    // The same file through another spelling of its path is the same picture.
    SDL_Surface* aAgain = cache.Acquire("assets/../assets/./a.bmp", PictureCache::AsLoaded);
    EXPECT_EQ(aAgain, held[0]);
    EXPECT_EQ(cache.GetDecodeCount(), 2);
    EXPECT_EQ(cache.GetCount(), 4 + 2);  // a: four forms; b: as loaded and with alpha

    // As loaded: SDL_image's own format. Display: the window's, without alpha; DisplayAlpha:
    // the window's colour layout with alpha; Argb32: 0xAARRGGBB. Every form shows the same colours.
    const SDL_PixelFormat* window = engine.screen->format;
    EXPECT_EQ(held[0]->format->BitsPerPixel, 24);
    EXPECT_EQ(held[2]->format->BitsPerPixel, window->BitsPerPixel);
    EXPECT_EQ(held[2]->format->Rmask, window->Rmask);
    EXPECT_EQ(held[2]->format->Amask, 0u);
    EXPECT_EQ(held[4]->format->BitsPerPixel, 32);
    EXPECT_NE(held[4]->format->Amask, 0u);
    EXPECT_EQ(held[6]->format->BitsPerPixel, 32);
    EXPECT_EQ(held[6]->format->Rmask, 0x00FF0000u);
    EXPECT_EQ(held[6]->format->Amask, 0xFF000000u);
    for (int i = 0; i < 8; i += 2)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(PictureRgb(held[i], x, y), PositionPattern(5, 3)[static_cast<size_t>(x + 5 * y)])
                    << "form " << i / 2 << " at " << x << "," << y;

    for (SDL_Surface* surface : held)
        SDL_FreeSurface(surface);
    SDL_FreeSurface(aAgain);
    SDL_FreeSurface(b);
    EXPECT_EQ(held[0]->refcount, 1) << "only the cache holds it now";
}

TEST_F(PictureCacheTest, APictureLivesUntilItsLastHolderLetsGo) {
    ASSERT_TRUE(WriteBmp("assets/a.bmp", 5, 3, PositionPattern(5, 3)));
    SDL_Surface* kept = cache.Acquire("assets/a.bmp", PictureCache::Display);
    ASSERT_NE(kept, nullptr);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
    // The user's reference is now the only one, and the picture is whole.
    EXPECT_EQ(kept->refcount, 1);
    EXPECT_EQ(PictureRgb(kept, 4, 2), PositionPattern(5, 3)[14]);
    // After a Clear the file is decoded again, into a new picture.
    SDL_Surface* fresh = cache.Acquire("assets/a.bmp", PictureCache::Display);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(cache.GetDecodeCount(), 2);
    SDL_FreeSurface(kept);  // freed here; the sanitizer build would report it otherwise
    SDL_FreeSurface(fresh);
}

TEST_F(PictureCacheTest, AMissingFileFailsEveryTimeAndIsLoadedOnceItExists) {
    folder.WriteFile("assets/broken.png", "not a picture at all");
    for (const char* path : {"assets/late.bmp", "assets/broken.png", "assets", ""}) {
        for (PictureCache::Form form : {PictureCache::AsLoaded, PictureCache::Display, PictureCache::DisplayAlpha}) {
            EXPECT_EQ(cache.Acquire(path, form), nullptr) << path << " form " << form;
            EXPECT_FALSE(cache.Holds(path, form)) << path << " form " << form;
        }
    }
    EXPECT_EQ(cache.Acquire(nullptr, PictureCache::AsLoaded), nullptr);
    EXPECT_EQ(cache.GetCount(), 0);

    // Nothing was remembered as missing: the file that appears now is loaded.
    ASSERT_TRUE(WriteBmp("assets/late.bmp", 2, 2, std::vector<uint32_t>(4, 0x00FF00)));
    SDL_Surface* late = cache.Acquire("assets/late.bmp", PictureCache::DisplayAlpha);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(PictureRgb(late, 1, 1), 0x00FF00u);

    // A file removed after it was decoded fails as a direct load would; the user's picture
    // stays whole, and a new file under the name is a new picture.
    ASSERT_EQ(std::remove("assets/late.bmp"), 0);
    EXPECT_EQ(cache.Acquire("assets/late.bmp", PictureCache::DisplayAlpha), nullptr);
    EXPECT_EQ(cache.Acquire("assets/late.bmp", PictureCache::AsLoaded), nullptr);
    EXPECT_FALSE(cache.Holds("assets/late.bmp", PictureCache::DisplayAlpha));
    EXPECT_EQ(PictureRgb(late, 0, 0), 0x00FF00u);
    ASSERT_TRUE(WriteBmp("assets/late.bmp", 3, 3, std::vector<uint32_t>(9, 0xFF00FF)));
    SDL_Surface* again = cache.Acquire("assets/late.bmp", PictureCache::DisplayAlpha);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->w, 3);
    EXPECT_EQ(PictureRgb(again, 2, 2), 0xFF00FFu);
    SDL_FreeSurface(late);
    SDL_FreeSurface(again);
}

TEST_F(PictureCacheTest, AChangedFileIsDecodedAgainWhileOldPicturesLiveOn) {
    ASSERT_TRUE(WriteBmp("assets/sky.bmp", 2, 2, std::vector<uint32_t>(4, 0xFF0000)));
    SDL_Surface* oldLoaded = cache.Acquire("assets/sky.bmp", PictureCache::AsLoaded);
    SDL_Surface* oldShown = cache.Acquire("assets/sky.bmp", PictureCache::Display);
    ASSERT_NE(oldShown, nullptr);

    ASSERT_TRUE(WriteBmp("assets/sky.bmp", 3, 1, std::vector<uint32_t>(3, 0x0000FF)));
    SDL_Surface* newShown = cache.Acquire("assets/sky.bmp", PictureCache::Display);
    ASSERT_NE(newShown, nullptr);
    EXPECT_EQ(newShown->w, 3);
    EXPECT_EQ(PictureRgb(newShown, 2, 0), 0x0000FFu);
    EXPECT_EQ(cache.GetDecodeCount(), 2);
    // Both forms of the old content left the cache; their users still have them.
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_EQ(oldShown->refcount, 1);
    EXPECT_EQ(oldLoaded->refcount, 1);
    EXPECT_EQ(PictureRgb(oldShown, 1, 1), 0xFF0000u);
    SDL_FreeSurface(oldLoaded);
    SDL_FreeSurface(oldShown);
    SDL_FreeSurface(newShown);
}

TEST_F(PictureCacheTest, TheSameNameInAnotherFolderIsAnotherPicture) {
    ASSERT_TRUE(WriteBmp("assets/pebble.png", 2, 2, std::vector<uint32_t>(4, 0xFF0000)));
    SDL_Surface* here = cache.Acquire("assets/pebble.png", PictureCache::DisplayAlpha);
    SDL_Surface* there = nullptr;
    {
        WorkFolder other;
        ASSERT_TRUE(WriteBmp("assets/pebble.png", 2, 2, std::vector<uint32_t>(4, 0x0000FF)));
        there = cache.Acquire("assets/pebble.png", PictureCache::DisplayAlpha);
    }
    ASSERT_NE(here, nullptr);
    ASSERT_NE(there, nullptr);
    EXPECT_NE(here, there);
    EXPECT_EQ(PictureRgb(here, 0, 0), 0xFF0000u);
    EXPECT_EQ(PictureRgb(there, 0, 0), 0x0000FFu);
    SDL_FreeSurface(here);
    SDL_FreeSurface(there);
}

TEST_F(PictureCacheTest, APixelImageSharesTheDecodedFileAndLeavesItsSettingsAlone) {
    // The process's cache, as the game uses it: a sprite and a pixel image of one file.
    std::filesystem::copy_file(Fixture("alpha-2x2.png"), "assets/alpha.png",
                               std::filesystem::copy_options::overwrite_existing);
    const int decodesBefore = PictureCache::Shared().GetDecodeCount();
    SpriteSurface sprite;
    ASSERT_TRUE(sprite.LoadFile("assets/alpha.png"));
    ASSERT_NE(sprite.surface->flags & SDL_SRCALPHA, 0u);
    PixelImage image;
    ASSERT_TRUE(image.LoadFile("assets/alpha.png"));
    EXPECT_EQ(PictureCache::Shared().GetDecodeCount(), decodesBefore + 1);
    // The image holds the channels as they are: the transparent pixel keeps alpha 0.
    ASSERT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetPixels()[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image.GetPixels()[2] >> 24, 0u);

    // The sprite's picture, shared with the image's conversion, still blends exactly as a
    // picture of its own would.
    EXPECT_NE(sprite.surface->flags & SDL_SRCALPHA, 0u);
    SDL_FillRect(engine.screen, nullptr, 0x0000FF);
    ASSERT_EQ(sprite.Blit(engine.screen, 0, 0, 20, 30, 2, 2), 0);
    SpriteSurface own;  // the same file decoded apart from the cache, drawn the same way
    own.surface = IMG_Load("assets/alpha.png");
    ASSERT_NE(own.surface, nullptr);
    ASSERT_EQ(own.Blit(engine.screen, 0, 0, 40, 30, 2, 2), 0);
    EXPECT_EQ(harness::PixelAt(engine, 20, 31), 0x0000FFu) << "the transparent pixel leaves the window as it was";
    for (int y = 30; y < 32; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(harness::PixelAt(engine, 20 + x, y), harness::PixelAt(engine, 40 + x, y)) << x << "," << y;
}
