// Whole games with pictures or the font missing: every state is still reached, with the game's
// messages, plain backgrounds where pictures are missing, and the score saved.
#include "tests/game/GameTestSupport.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace gametest;
using support::Has;

struct MissingCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    std::string name;                  // the test's name
    std::vector<std::string> missing;  // files of assets/ left out
};

// Shown in the test's listing instead of the record's bytes.
void PrintTo(const MissingCase& c, std::ostream* out) {
    *out << c.name;
}

namespace {

// Serves both to make the cases and to fill the assets folder, so a picture added here gets a test
// of its own.
const std::vector<std::string> Pictures = {
    "trund.png", "trund-idle.png", "pebble.png", "bee.png", "meteor.png", "bg-home.jpg",
    "bg-game-clouds.jpg", "bg-pause.jpg", "bg-game-over.jpg", "bg-newhighscore.jpg",
    "bg-highscore.jpg"};
const char* const Font = "smileymonster.ttf";

// One case for each of the 11 pictures, then all pictures, the font alone, and everything
// together: 14 cases.
std::vector<MissingCase> Cases() {
    std::vector<MissingCase> cases;
    for (const std::string& picture : Pictures) {
        std::string name = picture;
        // GoogleTest refuses dots and dashes in a parameter's name, so "bg-home.jpg" becomes
        // "bg_home_jpg".
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        cases.push_back({name, {picture}});
    }
    cases.push_back({"every_picture", Pictures});
    cases.push_back({"the_font", {Font}});
    std::vector<std::string> everything = Pictures;
    everything.push_back(Font);
    cases.push_back({"everything", everything});
    return cases;
}

// The pixel a state's background shows at a corner no text or object covers: the picture's
// when it is there, the state's plain colour when it is missing.
constexpr int CornerX = 445;
constexpr int CornerY = 635;
long ExpectedCorner(const std::vector<std::string>& missing, const std::string& picture, int plain) {
    if (std::find(missing.begin(), missing.end(), picture) != missing.end())
        return plain;
    // The expected pixel comes from the repository's picture itself, so a changed picture needs no
    // new number here. The surface belongs to this function and is freed once the pixel is read.
    SDL_Surface* loaded = IMG_Load(WorkFolder::RepositoryAsset(picture).c_str());
    const long pixel = PicturePixel(loaded, CornerX, CornerY);
    SDL_FreeSurface(loaded);
    return pixel;
}

}  // namespace

class MissingAssets : public testing::TestWithParam<MissingCase> {};

// A script plays one game through all its states, sampling pixels and the score on the way; the
// checks wait until the game has shut down.
TEST_P(MissingAssets, AWholeGameStillRunsThroughEveryState) {
    const MissingCase& c = GetParam();
    const auto isMissing = [&c](const std::string& file) {
        return std::find(c.missing.begin(), c.missing.end(), file) != c.missing.end();
    };
    WorkFolder folder;
    std::vector<std::string> present = Pictures;
    present.push_back(Font);
    for (const std::string& file : present)
        if (!isMissing(file))
            folder.CopyAsset(file);

    // Starts before the game does, because the messages about pictures and the font come from its
    // loading.
    testing::internal::CaptureStdout();
    std::vector<GameState> states;  // each state the game was in, in order
    // -1 means never sampled; colours are not negative, so a state that was skipped cannot match
    // by chance.
    long menuCorner = -1, gameOverCorner = -1, tableCorner = -1;
    int tableTextPixels = -1;
    int finalScore = -1;
    bool done = false;
    int runResult = -1;
    bool hitLimit = false;
    {
        ScriptedGame game(31337u);
        // Ends a run whose script gets stuck, for instance when the hero never falls; hitLimit
        // then fails the test.
        game.passLimit = 20000;
        ASSERT_EQ(game.StartHeadless(), 0);
        // The script's own steps, not the game's states: Play and Resume both happen while the
        // game is Playing.
        enum Phase { InMenu, Play, Pause, Resume, Lose, Table, BackInMenu, Quit };
        int phase = InMenu;
        int phaseStart = 0;
        game.script = [&](ScriptedGame& g, int pass) {
            // Notes a state only when it differs from the last one, so a state lasting many passes
            // is listed once and Playing appears again after the pause.
            if (states.empty() || states.back() != g.GetState())
                states.push_back(g.GetState());
            // Passes since this phase began. Each step waits for an exact count and then moves on,
            // so its keys are pushed only once.
            const int t = pass - phaseStart;
            const auto next = [&](int newPhase) {
                phase = newPhase;
                phaseStart = pass;
            };
            switch (phase) {
            case InMenu:
                if (t == 2) {
                    menuCorner = harness::PixelAt(g, CornerX, CornerY);
                    PushTap(Enter);
                    next(Play);
                }
                break;
            case Play:
                if (t == 5) {
                    PushTap(Key::P);
                    next(Pause);
                }
                break;
            case Pause:
                if (t == 3) {
                    PushTap(Key::P);
                    next(Resume);
                }
                break;
            case Resume:
                if (t == 3) {
                    // Pushed down without a release, so the hero keeps moving right; the release
                    // follows at game over.
                    PushKey(Right, true);  // off the pebbles until the hero falls
                    next(Lose);
                }
                break;
            case Lose:
                // Waits for the state and not for a number of passes, since how long the fall
                // takes is up to the game.
                if (g.GetState() == GameOver) {
                    finalScore = g.GetScore();
                    gameOverCorner = harness::PixelAt(g, CornerX, CornerY);
                    PushKey(Right, false);
                    PushTap(Key::C);
                    // Clears the name already in the box, so that the saved name is exactly
                    // "miss". The keys are queued in one pass and must stay in this order.
                    for (int i = 0; i < 5; ++i)
                        PushTap(Backspace);
                    for (char key : std::string("miss"))
                        PushTap(key);
                    PushTap(Enter);  // ends the editing
                    PushTap(Key::H);   // saves and shows the table
                    next(Table);
                }
                break;
            case Table:
                if (t == 2) {
                    tableCorner = harness::PixelAt(g, CornerX, CornerY);
                    tableTextPixels = harness::CountColour(g, LeaderBoard::RowColour, 10, 130, 450, 480);
                    PushTap(Key::M);
                    next(BackInMenu);
                }
                break;
            case BackInMenu:
                // Needs no wait: the check above the switch has already noted the state on this
                // pass.
                PushTap(Key::Q);
                next(Quit);
                break;
            default:
                break;
            }
        };
        runResult = game.RunScript();
        hitLimit = game.hitLimit;
        // phase lives in this block, so the outcome is copied out before the block ends.
        done = phase == Quit;
        game.Shutdown();
    }
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(runResult, 0);
    EXPECT_FALSE(hitLimit);
    EXPECT_TRUE(done);
    EXPECT_EQ(states, (std::vector<GameState>{Menu, Playing, Paused, Playing, GameOver, HighScores, Menu}));
    // Still -1 if game over was never reached; stopping here spares the checks below, which would
    // only repeat that failure.
    ASSERT_GE(finalScore, 0);
    // No score file was copied into the folder, so this one game's entry must be the whole file.
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), "miss\n" + std::to_string(finalScore) + "\n");

    // Comparing two truths checks both ways: the message must appear when the file is missing and
    // must not when it is there.
    EXPECT_EQ(Has(output, "Main background image not loaded"), isMissing("bg-game-clouds.jpg"));
    EXPECT_EQ(Has(output, "Font loading failed.\n"), isMissing(Font));
    EXPECT_EQ(Has(output, "Meteor Object Loaded \n"), !isMissing("meteor.png"));

    // The first game's score is a new best, so the game-over screen wants its new-best picture.
    EXPECT_EQ(menuCorner, ExpectedCorner(c.missing, "bg-home.jpg", 0x8AE2FF));
    // With only bg-newhighscore.jpg missing this expects 0xC0B399, while the table's corner still
    // expects the pixel of bg-highscore.jpg.
    EXPECT_EQ(gameOverCorner, ExpectedCorner(c.missing, "bg-newhighscore.jpg", 0xC0B399));
    EXPECT_EQ(tableCorner, ExpectedCorner(c.missing, "bg-highscore.jpg", 0xC0B399));
    // Without the font the table's rows are simply not written.
    if (isMissing(Font))
        EXPECT_EQ(tableTextPixels, 0);
    else
        EXPECT_GT(tableTextPixels, 100);
}

INSTANTIATE_TEST_SUITE_P(EachAlone_AllAtOnce_AndTheFont, MissingAssets, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<MissingCase>& testInfo) { return testInfo.param.name; });
