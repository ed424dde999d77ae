// Whole play frames: the sky converted once to the window's format draws exactly the pixels that
// the sky as loaded draws, wherever the scrolling has put the two backgrounds.
#include "tests/game/GameTestSupport.h"
#include "engine/video/PictureCache.h"
#include "engine/video/SpriteSurface.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gametest;

namespace {

constexpr const char* SkyFile = "assets/bg-game-clouds.jpg";

// Stands in for one background object: the sky picture as loaded, unconverted, drawn where and
// as the background draws it. An empty picture draws no sky at all.
class SkyAsLoaded : public DisplayableObject {
public:
    SkyAsLoaded(BaseEngine* owner, const DisplayableObject& background, bool withPicture)
        : DisplayableObject(owner) {
        x = background.x;
        y = background.y;
        width = background.width;
        height = background.height;
        if (withPicture)
            picture.LoadFile(SkyFile);
    }
    void Draw() override {
        picture.Blit(engine->screen, 0, 0, x, y, width, height);
        RecordDrawnArea();
    }

    SpriteSurface picture;
};

// A whole-window drawing pass, as every pass of the play draws; the colour of every pixel.
std::vector<uint32_t> DrawWholeFrame(TestGame& game) {
    game.redrawPending = true;
    game.wholeRedraw = true;
    game.Render();
    // The colours only: what a blit leaves in the window's unused top byte differs between SDL
    // libraries and shows nothing.
    const Uint32 colourBits = game.screen->format->Rmask | game.screen->format->Gmask | game.screen->format->Bmask;
    std::vector<uint32_t> frame;
    for (int y = 0; y < game.screenHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(game.screen->pixels) +
                                                            y * game.screen->pitch);
        for (int x = 0; x < game.screenWidth; ++x)
            frame.push_back(row[x] & colourBits);
    }
    return frame;
}

// The same pass with the two backgrounds replaced by stand-ins, then put back.
std::vector<uint32_t> DrawWithStandIns(TestGame& game, bool withPicture, int* standInBits = nullptr) {
    SkyAsLoaded first(&game, *game.Background(0), withPicture);
    SkyAsLoaded second(&game, *game.Background(1), withPicture);
    if (standInBits != nullptr && first.picture.surface != nullptr)
        *standInBits = first.picture.surface->format->BitsPerPixel;
    const std::vector<DisplayableObject*> objects = game.Objects();
    std::vector<DisplayableObject*> withStandIns = objects;
    withStandIns[0] = &first;
    withStandIns[1] = &second;
    game.SetObjects(withStandIns);
    std::vector<uint32_t> frame = DrawWholeFrame(game);
    game.SetObjects(objects);
    return frame;
}

int CountDifferences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// A window-sized picture running through every value of every channel, saved under the sky's
// name (the loader reads a file by its content).
void WriteChannelSweep(const std::string& path) {
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 450, 640, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    ASSERT_NE(picture, nullptr);
    for (int r = 0; r < 640; ++r)
        for (int c = 0; c < 450; ++c) {
            const uint32_t red = static_cast<uint32_t>(c * 7 + r) & 0xFF;
            const uint32_t green = static_cast<uint32_t>(r * 3 + c * 5) & 0xFF;
            const uint32_t blue = static_cast<uint32_t>(c * r + c) & 0xFF;
            static_cast<uint32_t*>(picture->pixels)[c + r * picture->pitch / 4] = red << 16 | green << 8 | blue;
        }
    ASSERT_EQ(SDL_SaveBMP(picture, path.c_str()), 0);
    SDL_FreeSurface(picture);
}

}  // namespace

TEST(PlayFrame, TheConvertedSkyDrawsTheSameWindowAsTheSkyAsLoaded) {
    struct Sky {
        const char* name;
        std::function<void(const WorkFolder&)> make;
    };
    const Sky skies[] = {
        {"the game's own sky", [](const WorkFolder& folder) { folder.CopyAsset("bg-game-clouds.jpg"); }},
        {"a sweep through every channel value", [](const WorkFolder&) { WriteChannelSweep(SkyFile); }},
    };
    // Where the scrolling may leave the lower background; the upper one sits right above it.
    const int lowerTops[] = {0, 1, 250, 639};

    for (const Sky& sky : skies) {
        SCOPED_TRACE(sky.name);
        WorkFolder folder;
        folder.CopyAllAssets();
        sky.make(folder);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Press(Enter);
        game.Steps(30);  // the hero is on its way up, the dashboard drawn: a frame of real play
        ASSERT_EQ(game.GetState(), Playing);
        EXPECT_TRUE(PictureCache::Shared().Holds(SkyFile, PictureCache::Display))
            << "the game draws the sky converted to the window's format";

        for (int top : lowerTops) {
            SCOPED_TRACE("lower background at y " + std::to_string(top));
            game.Background(0)->MoveTo(0, top);
            game.Background(1)->MoveTo(0, top - game.screenHeight);
            const std::vector<uint32_t> converted = DrawWholeFrame(game);
            int standInBits = 0;
            const std::vector<uint32_t> asLoaded = DrawWithStandIns(game, true, &standInBits);
            const std::vector<uint32_t> withoutSky = DrawWithStandIns(game, false);

            EXPECT_EQ(standInBits, 24) << "the comparison is made with the picture as decoded";
            EXPECT_EQ(CountDifferences(converted, asLoaded), 0);
            // The sky really is in the frame: without it, most of the window differs.
            EXPECT_GT(CountDifferences(converted, withoutSky), 450 * 640 / 2);
        }
    }
}
