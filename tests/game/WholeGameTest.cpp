// Whole games through the real main loop: keys pushed as SDL events, a fixed seed and a clock
// that moves 10 ms per pass; from the menu through play, pause, game over and the table to quit.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gametest;

namespace {

// Everything that moves in a game in play, for comparing two runs.
struct PlaySnapshot {
    int clock = 0, score = 0, level = 0;
    GameState state = GameState::Menu;
    std::vector<int> values;  // hero, pebbles, meteors, bees, backgrounds: x and y each
    bool operator==(const PlaySnapshot& o) const {
        return clock == o.clock && score == o.score && level == o.level && state == o.state &&
               values == o.values;
    }
};

PlaySnapshot PlaySnapshotOf(TestGame& game) {
    PlaySnapshot s;
    s.clock = game.GetClock();
    s.score = game.GetScore();
    s.level = game.GetLevel();
    s.state = game.GetState();
    if (game.Hero() == nullptr)
        return s;
    auto add = [&s](const DisplayableObject* o) {
        s.values.push_back(o->GetX());
        s.values.push_back(o->GetY());
    };
    add(game.Hero());
    s.values.push_back(static_cast<int>(game.Hero()->GetMotion()));
    for (int i = 0; i < PebbleCount; ++i)
        add(game.Pebble(i));
    for (int i = 0; i < MeteorCount; ++i)
        add(game.Meteor(i));
    for (int i = 0; i < BeeCount; ++i)
        add(game.Bee(i));
    add(game.Background(0));
    add(game.Background(1));
    return s;
}

// The arrows held now and then, as a player would: right for a while, then left.
void Steer(int pass, int start) {
    const int t = pass - start;
    if (t == 5)
        PushKey(Right, true);
    if (t == 25)
        PushKey(Right, false);
    if (t == 60)
        PushKey(Left, true);
    if (t == 70)
        PushKey(Left, false);
}

}  // namespace

TEST(WholeGame, FromTheMenuThroughAGameAndItsScoreToTheTableAndQuit) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(424242u);
    game.passLimit = 20000;
    ASSERT_EQ(game.StartHeadless(), 0);

    enum Phase { StartGame, Play, TypeName, ToMenu, Table, Done };
    int phase = StartGame;
    int phaseStart = 0;
    int finalScore = -1;
    int barPixelsInPlay = 0;
    int tableRowPixels = 0;
    const std::vector<int> nameKeys = {Key::C, Backspace, Backspace, Backspace, Backspace, Backspace,
                                       Key::ForCharacter('z'), Key::ForCharacter('o'),
                                       Key::ForCharacter('e'), Key::ForCharacter('9'), Enter, Enter};
    size_t nameKey = 0;

    game.script = [&](ScriptedGame& g, int pass) {
        switch (phase) {
        case StartGame:
            EXPECT_EQ(g.GetState(), Menu);
            if (pass == 3) {
                PushTap(Enter);
                phase = Play;
                phaseStart = pass;
            }
            break;
        case Play:
            // Holding the right arrow sends the hero sideways off its pebbles until it falls.
            if (g.GetState() == Playing) {
                if (pass == phaseStart + 3)
                    barPixelsInPlay = harness::CountColour(g, InGameDashboard::BarColour, 0, 0, 450, 5);
                if (pass == phaseStart + 5)
                    PushKey(Right, true);
            } else {
                ASSERT_EQ(g.GetState(), GameOver);
                finalScore = g.GetScore();
                PushKey(Right, false);
                phase = TypeName;
            }
            break;
        case TypeName:
            if (nameKey < nameKeys.size()) {
                PushTap(nameKeys[nameKey++]);
            } else {
                EXPECT_EQ(g.GetState(), Playing);  // the second Enter saved and started a new game
                PushTap(Key::P);
                PushTap(Key::M);
                phase = ToMenu;
            }
            break;
        case ToMenu:
            EXPECT_EQ(g.GetState(), Menu);
            PushTap(Key::H);
            phase = Table;
            phaseStart = pass;
            break;
        case Table:
            EXPECT_EQ(g.GetState(), HighScores);
            if (pass == phaseStart + 3) {
                // Rows start at y 130, 35 px apart, in the table's colour.
                tableRowPixels = harness::CountColour(g, LeaderBoard::RowColour, 10, 130, 450, 160);
                PushTap(Key::Q);
                phase = Done;
            }
            break;
        default:
            break;
        }
    };

    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit) << "the scripted game did not reach its end";
    EXPECT_EQ(phase, Done);
    EXPECT_EQ(game.exitCode, 0);
    EXPECT_EQ(barPixelsInPlay, 450 * 5);
    EXPECT_GT(tableRowPixels, 30);
    EXPECT_GT(finalScore, 0);

    const std::string saved = folder.ReadFile("assets/high_scores.txt");
    EXPECT_EQ(saved, "zoe9\n" + std::to_string(finalScore) + "\n");
    EXPECT_STREQ(game.GetPlayerName(), "zoe9");
    game.Shutdown();
}

TEST(WholeGame, PauseFreezesEverythingAndResumesExactlyWhereItStopped) {
    // Two runs with the same seed and keys, one paused for 50 passes in the middle: after the
    // same number of steps of play both are in the very same place.
    const int pauseAt = 30, resumeAt = 80, pausedRunEnd = 120;
    const int stepsOfPlay = pauseAt + (pausedRunEnd - resumeAt);
    PlaySnapshot paused, straight;
    std::vector<uint32_t> pausePixels;
    {
        WorkFolder folder;
        folder.CopyAllAssets();
        ScriptedGame game(99u);
        ASSERT_EQ(game.StartHeadless(), 0);
        PlaySnapshot frozen;
        game.script = [&](ScriptedGame& g, int pass) {
            if (pass == 0)
                PushTap(Enter);
            // The same keys at the same steps of play as the straight run.
            if (pass < pauseAt)
                Steer(pass, 0);
            else if (pass >= resumeAt)
                Steer(pass - (resumeAt - pauseAt), 0);
            if (pass == pauseAt)
                PushTap(Key::P);
            if (pass == pauseAt + 2)
                frozen = PlaySnapshotOf(g);
            if (pass > pauseAt + 2 && pass < resumeAt) {
                ASSERT_EQ(g.GetState(), Paused);
                EXPECT_TRUE(PlaySnapshotOf(g) == frozen) << "something moved at pass " << pass;
                EXPECT_TRUE(g.Dashboard()->IsPaused());
            }
            if (pass == resumeAt - 1) {
                for (const SDL_Rect& p : {SDL_Rect{225, 320, 0, 0}, SDL_Rect{10, 600, 0, 0},
                                          SDL_Rect{440, 100, 0, 0}, SDL_Rect{100, 36, 0, 0}})
                    pausePixels.push_back(harness::PixelAt(g, p.x, p.y));
            }
            if (pass == resumeAt)
                PushTap(Key::P);
            if (pass == pausedRunEnd) {
                paused = PlaySnapshotOf(g);
                g.exitCode = 0;
            }
        };
        EXPECT_EQ(game.RunScript(), 0);
        EXPECT_EQ(frozen.clock, pauseAt * 10);
        game.Shutdown();

        // While paused the window shows the pause picture below the bar.
        SDL_Surface* picture = IMG_Load(WorkFolder::RepositoryAsset("bg-pause.jpg").c_str());
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(pausePixels.size(), 4u);
        EXPECT_EQ(static_cast<long>(pausePixels[0]), PicturePixel(picture, 225, 320));
        EXPECT_EQ(static_cast<long>(pausePixels[1]), PicturePixel(picture, 10, 600));
        EXPECT_EQ(static_cast<long>(pausePixels[2]), PicturePixel(picture, 440, 100));
        EXPECT_EQ(static_cast<long>(pausePixels[3]), PicturePixel(picture, 100, 36));
        SDL_FreeSurface(picture);
    }
    {
        WorkFolder folder;
        folder.CopyAllAssets();
        ScriptedGame game(99u);
        ASSERT_EQ(game.StartHeadless(), 0);
        game.script = [&](ScriptedGame& g, int pass) {
            if (pass == 0)
                PushTap(Enter);
            Steer(pass, 0);
            if (pass == stepsOfPlay) {
                straight = PlaySnapshotOf(g);
                g.exitCode = 0;
            }
        };
        EXPECT_EQ(game.RunScript(), 0);
        game.Shutdown();
    }
    ASSERT_EQ(paused.state, Playing);
    EXPECT_EQ(paused.clock, straight.clock);
    EXPECT_EQ(paused.score, straight.score);
    EXPECT_EQ(paused.values, straight.values);
}

TEST(WholeGame, QuitRequestEndsTheLoopInEveryState) {
    const struct {
        int keys[2];
        GameState state;
    } cases[] = {{{0, 0}, Menu}, {{Enter, 0}, Playing}, {{Enter, Key::P}, Paused}, {{Key::H, 0}, HighScores}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        WorkFolder folder;
        ScriptedGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        GameState stateAtQuit = GameOver;
        game.script = [&](ScriptedGame& g, int pass) {
            if (pass == 0)
                for (int key : c.keys)
                    if (key != 0)
                        PushTap(key);
            if (pass == 5) {
                stateAtQuit = g.GetState();
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        };
        EXPECT_EQ(game.RunScript(), 0);
        EXPECT_FALSE(game.hitLimit);
        EXPECT_EQ(game.passes, 6);
        EXPECT_EQ(stateAtQuit, c.state);
        game.Shutdown();
    }
}

TEST(WholeGame, LosingTheWindowsFocusPausesAGameInPlayAndOnlyThat) {
    // The window system's focus events through the real loop: lost in play, the game pauses
    // exactly as p would and its clock stands still; given back, it stays paused; lost in the
    // other states, nothing happens.
    auto focus = [](bool gained) {
        SDL_Event event{};
        event.type = SDL_ACTIVEEVENT;
        event.active.type = SDL_ACTIVEEVENT;
        event.active.gain = gained ? 1 : 0;
        event.active.state = SDL_APPINPUTFOCUS;
        SDL_PushEvent(&event);
    };
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(5u);
    ASSERT_EQ(game.StartHeadless(), 0);
    GameState inMenu = Playing, afterLoss = Playing, afterGain = Playing, afterKey = Paused;
    int clockAtLoss = -1, clockLater = -2;
    game.script = [&](ScriptedGame& g, int pass) {
        if (pass == 1)
            focus(false);
        if (pass == 3) {
            inMenu = g.GetState();
            PushTap(Enter);
        }
        if (pass == 20)
            focus(false);
        if (pass == 22) {
            afterLoss = g.GetState();
            clockAtLoss = g.GetClock();
            focus(true);
        }
        if (pass == 40) {
            afterGain = g.GetState();
            clockLater = g.GetClock();
            PushTap(Key::P);
        }
        if (pass == 42) {
            afterKey = g.GetState();
            g.exitCode = 0;
        }
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_EQ(inMenu, Menu);
    EXPECT_EQ(afterLoss, Paused);
    EXPECT_EQ(afterGain, Paused) << "focus coming back does not resume by itself";
    EXPECT_EQ(clockLater, clockAtLoss) << "the game clock stood still";
    EXPECT_EQ(afterKey, Playing);
    game.Shutdown();
}
