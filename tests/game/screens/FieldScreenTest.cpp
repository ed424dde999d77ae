// A game on the screen, played or watched: whole play frames (the sky converted once to the window's
// format draws exactly the pixels that the sky as loaded draws, wherever the scrolling has put the
// two backgrounds), the pause's text and its held music, and every sound of a climb at its step.
#include "tests/game/GameTestSupport.h"
#include "engine/video/PictureCache.h"
#include "engine/video/SpriteSurface.h"
#include "tests/game/ReplayTestSupport.h"
#include "tests/game/SoundTestSupport.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gametest;
using namespace replaytest;
using namespace soundtest;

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

TEST(GameStates, PausedTextIsDrawnOnlyWhilePaused) {
    // Only the font: no sky or pause picture covers the text drawn under the objects.
    WorkFolder folder;
    folder.CopyAsset("smileymonster.ttf");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Press(Enter);
    game.Steps(1);
    game.Render();
    EXPECT_EQ(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 0);
    game.Press(Key::P);
    EXPECT_TRUE(game.redrawPending) << "pausing changes the window";
    game.Render();
    EXPECT_GT(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 20);
    EXPECT_FALSE(game.redrawPending) << "a paused window stays as it is until something changes";
    EXPECT_TRUE(game.wholeRedraw);
    game.Press(Key::P);
    game.Render();
    EXPECT_EQ(harness::CountColour(game, MyProjectMain::TextColour, 100, 300, 300, 330), 0);
    game.Shutdown();
}

// Pausing is pausing, whether the game is played or watched: on SDL's disk driver the play music
// is heard before p and nothing after it (past the mixer's buffer), and it comes back with p.
TEST(Replays, PausingAPlaybackHoldsTheMusicAsPausingAGameDoes) {
    for (const bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "a playback" : "a game");
        WorkFolder folder;
        folder.CopyAllAssets();
        std::filesystem::remove_all(folder.Path() + "/assets/sounds");
        folder.CopySounds({"music-play.ogg"});  // only the play music: anything heard is it
        folder.WriteFile("assets/high_scores.txt", "trund\n0\n");
        DiskAudio disk(folder.Path() + "/out.raw");
        const size_t second = DiskAudio::BytesPerSecond;
        const size_t margin = second / 4;  // what the mixer had queued when p came

        testing::internal::CaptureStderr();
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.OpenSound();
        if (watching) {
            KeepMadeUpReplay("trund", 0, 5u);
            game.ChangeState(HighScores);
            game.Press(KeyOfRow(0));
            ASSERT_TRUE(game.IsWatching());
        } else {
            game.Press(Enter);
        }
        ASSERT_EQ(game.GetState(), Playing);
        game.Steps(3);
        const size_t playing = disk.Size();
        ASSERT_TRUE(disk.WaitForSize(playing + second / 2));
        EXPECT_GT(DiskAudio::Peak(disk.Samples(playing, playing + second / 2)), 1000) << "the music in play";

        game.Press(Key::P);
        ASSERT_EQ(game.GetState(), Paused);
        const size_t paused = disk.Size();
        ASSERT_TRUE(disk.WaitForSize(paused + margin + second));
        EXPECT_EQ(DiskAudio::Peak(disk.Samples(paused + margin, paused + margin + second)), 0) << "paused";

        game.Press(Key::P);
        ASSERT_EQ(game.GetState(), Playing);
        EXPECT_EQ(game.IsWatching(), watching);
        const size_t resumed = disk.Size();
        ASSERT_TRUE(disk.WaitForSize(resumed + margin + second / 2));
        EXPECT_GT(DiskAudio::Peak(disk.Samples(resumed + margin, resumed + margin + second / 2)), 1000)
            << "the music goes on";
        game.Shutdown();
        testing::internal::GetCapturedStderr();
    }
}

// A seeded climb by the steering player, to the super jump and the bees: every jump, super jump,
// arming in flight, level up, the super jump's arrival and the buzz coming into view and going
// is heard at the clock the game shows it happened, and the buzz on the bee's side.
TEST(GameSound, ASeededClimbIsHeardEventForEvent) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(3u);
    game.passLimit = 20000;
    ASSERT_EQ(game.StartHeadless(), 0);
    const auto log = Listen(game);

    std::vector<Heard> expected;
    HeroMotion motion = HeroMotion::Standing;
    bool armed = false;
    bool available = false;
    int level = 1;
    bool inView = false;
    bool playing = false;
    int lossClock = -1;
    int sideChecks = 0;
    game.script = [&](ScriptedGame& g, int pass) {
        if (pass == 3)
            PushTap(Enter);
        if (g.GetState() == GameOver && playing) {
            lossClock = g.GetClock();
            if (inView)
                expected.push_back({lossClock, "buzz off"});
            playing = false;
            g.exitCode = 0;
            return;
        }
        if (g.GetState() != Playing)
            return;
        playing = true;
        // What the last step did, as the game shows it.
        const int clock = g.GetClock();
        const HeroObject& hero = *g.Hero();
        if (motion == HeroMotion::Standing && hero.GetMotion() != HeroMotion::Standing)
            expected.push_back({clock, hero.IsSuperJumpArmed() ? "super-jump" : "jump"});
        else if (hero.IsSuperJumpArmed() && !armed)
            expected.push_back({clock, "super-jump-armed"});
        if (g.GetLevel() > level)
            expected.push_back({clock, "level-up"});
        if (hero.IsSuperJumpAvailable() && !available)
            expected.push_back({clock, "super-jump-available"});
        int seen = 0;
        int beeCentre = 0;
        for (int i = 0; i < BeeCount; ++i) {
            const SDL_Rect box = g.Bee(i)->GetBox();
            if (g.Bee(i)->IsActive() && box.y + box.h > 0 && box.y < g.screenHeight) {
                ++seen;
                beeCentre = box.x + box.w / 2;
            }
        }
        if ((seen > 0) != inView)
            expected.push_back({clock, seen > 0 ? "buzz" : "buzz off"});
        if (seen == 1 && std::abs(beeCentre - g.screenWidth / 2) > 40) {
            EXPECT_EQ(log->balance > 0.0f, beeCentre > g.screenWidth / 2) << "at clock " << clock;
            ++sideChecks;
        }
        motion = hero.GetMotion();
        armed = hero.IsSuperJumpArmed();
        available = hero.IsSuperJumpAvailable();
        level = g.GetLevel();
        inView = seen > 0;
        SteerUpward(g);
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit);
    ASSERT_GT(lossClock, 0) << "the climb should end in a lost game";

    // The play's own sounds, in the order of their clocks.
    const std::vector<std::string> playSounds = {"jump", "super-jump", "super-jump-armed", "level-up",
                                                 "super-jump-available", "buzz", "buzz off"};
    std::vector<Heard> heard;
    std::vector<Heard> atLoss;
    for (const Heard& h : log->heard) {
        if (std::find(playSounds.begin(), playSounds.end(), h.what) != playSounds.end())
            heard.push_back(h);
        if (h.clock == lossClock)
            atLoss.push_back(h);
    }
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
    // The climb is worth checking only when it showed all of it.
    for (const char* needed : {"jump", "super-jump", "level-up", "super-jump-available", "buzz", "buzz off"})
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [needed](const Heard& h) { return h.what == needed; }))
            << "the climb never showed " << needed;
    EXPECT_GT(sideChecks, 10);
    // The loss itself: a sting or a fall, and the music stops.
    const auto count = [&atLoss](const std::string& what) {
        return std::count_if(atLoss.begin(), atLoss.end(), [&what](const Heard& h) { return h.what == what; });
    };
    EXPECT_EQ(count("sting") + count("fall"), 1);
    EXPECT_EQ(count("music off"), 1);
    game.Shutdown();
}
