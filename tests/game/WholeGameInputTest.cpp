// The game played through the real main loop with a pad alone and with chosen keys: started, steered with the D-pad and the stick, paused, entered into the table and watched; a storm of pad events changes nothing it should not.
#include "GameTestSupport.h"
#include "engine/video/FrameChecksum.h"
#include "tests/support/PadEvents.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace gametest;
using harness::PushPadAxis;
using harness::PushPadButton;
using harness::PushPadHat;
using harness::PushPadTap;

namespace {

// Everything a pass shows and moves, for comparing two runs pass by pass.
struct PassRecord {
    int clock = 0;
    int score = 0;
    GameState state = GameState::Menu;
    int heroX = 0;
    int heroY = 0;
    uint64_t frame = 0;
    bool operator==(const PassRecord& o) const {
        return clock == o.clock && score == o.score && state == o.state && heroX == o.heroX && heroY == o.heroY &&
               frame == o.frame;
    }
};

PassRecord Record(TestGame& game) {
    PassRecord record;
    record.clock = game.GetClock();
    record.score = game.GetScore();
    record.state = game.GetState();
    if (game.Hero() != nullptr) {
        record.heroX = game.Hero()->GetX();
        record.heroY = game.Hero()->GetY();
    }
    record.frame = FrameChecksum::Of(game);
    return record;
}

// The keyboard's keys the game reads or acts on: none of them may be seen held after a pad let go.
const int WatchedKeys[] = {Key::Left, Key::Right, Key::Space, Key::Enter, Key::Escape, Key::P, Key::H, Key::Digit0 + 1};

}  // namespace

TEST(WholeGameWithAPad, StartedSteeredPausedEnteredIntoTheTableAndWatchedWithoutAKey) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(424242u);
    game.passLimit = 30000;
    ASSERT_EQ(game.StartHeadless(), 0);

    const int a = ButtonOf(GamePads::Button::A);
    const int b = ButtonOf(GamePads::Button::B);
    const int x = ButtonOf(GamePads::Button::X);
    const int y = ButtonOf(GamePads::Button::Y);
    const int start = ButtonOf(GamePads::Button::Start);

    enum Phase { StartGame, HatLeft, StickRight, FallOff, EnterWithA, Pause, Resume, FallAgain, TableWithY, Watch,
                 Watching, Leave, Done };
    int phase = StartGame;
    int phaseStart = 0;
    int standX = 0;
    int leftX = 0;
    int rightX = 0;
    bool leftHeld = false;
    bool rightHeldByStick = false;
    int firstScore = -1;
    int secondScore = -1;
    PassRecord paused;
    bool pausedFrozen = true;
    bool sawWatching = false;
    std::set<int> statesSeen;

    auto next = [&](int newPhase, int pass) {
        phase = newPhase;
        phaseStart = pass;
    };
    game.script = [&](ScriptedGame& g, int pass) {
        const int t = pass - phaseStart;
        statesSeen.insert(static_cast<int>(g.GetState()));
        switch (phase) {
        case StartGame:
            if (pass == 3) {
                PushPadTap(a);  // A is Enter in the menu
                next(HatLeft, pass);
            }
            break;
        case HatLeft:
            ASSERT_EQ(g.GetState(), Playing);
            if (t == 5) {
                standX = g.Hero()->GetX();
                PushPadHat(SDL_HAT_LEFT);
            }
            if (t == 20)
                leftHeld = g.IsKeyDown(Left) == 1 && g.IsKeyDown(Right) == 0;
            if (t == 40) {
                leftX = g.Hero()->GetX();
                PushPadHat(SDL_HAT_CENTERED);
                next(StickRight, pass);
            }
            break;
        case StickRight:
            if (t == 5) {
                EXPECT_EQ(g.IsKeyDown(Left), 0);
            }
            if (t == 10)
                PushPadAxis(0, 30000);
            if (t == 25)
                rightHeldByStick = g.IsKeyDown(Right) == 1;
            if (t == 45) {
                rightX = g.Hero()->GetX();
                PushPadAxis(0, 1000);  // back inside the dead zone
                next(FallOff, pass);
            }
            break;
        case FallOff:
            // The D-pad held right sends the hero off its pebbles until it falls.
            if (t == 5)
                PushPadHat(SDL_HAT_RIGHT);
            if (g.GetState() == GameOver) {
                PushPadHat(SDL_HAT_CENTERED);
                firstScore = g.GetScore();
                next(EnterWithA, pass);
            }
            break;
        case EnterWithA:
            if (t == 5)
                PushPadTap(a);  // enters the offered name, then plays again
            if (t == 8) {
                EXPECT_EQ(g.GetState(), Playing);
                next(Pause, pass);
            }
            break;
        case Pause:
            if (t == 5)
                PushPadTap(start);
            if (t == 8) {
                EXPECT_EQ(g.GetState(), Paused);
                paused = Record(g);
            }
            if (t > 8 && t < 30)
                pausedFrozen = pausedFrozen && Record(g) == paused;
            if (t == 30)
                next(Resume, pass);
            break;
        case Resume:
            if (t == 1)
                PushPadTap(start);
            if (t == 4) {
                EXPECT_EQ(g.GetState(), Playing);
                PushPadTap(b);  // B backs out of play as Esc does: a pause
            }
            if (t == 7) {
                EXPECT_EQ(g.GetState(), Paused);
                PushPadTap(start);
            }
            if (t == 10) {
                EXPECT_EQ(g.GetState(), Playing);
                next(FallAgain, pass);
            }
            break;
        case FallAgain:
            if (t == 5)
                PushPadAxis(0, -32768);
            if (g.GetState() == GameOver) {
                PushPadAxis(0, 0);
                secondScore = g.GetScore();
                next(TableWithY, pass);
            }
            break;
        case TableWithY:
            if (t == 5)
                PushPadTap(y);  // enters the score and shows the table
            if (t == 8) {
                EXPECT_EQ(g.GetState(), HighScores);
                next(Watch, pass);
            }
            break;
        case Watch:
            if (t == 5)
                PushPadTap(x);  // plays back the best game
            if (t == 8) {
                sawWatching = g.IsWatching();
                next(Watching, pass);
            }
            break;
        case Watching:
            if (!g.IsWatching()) {
                EXPECT_EQ(g.GetState(), HighScores);
                next(Leave, pass);
            }
            break;
        case Leave:
            if (t == 5)
                PushPadTap(b);  // the table, then the menu, then the game itself
            if (t == 8) {
                EXPECT_EQ(g.GetState(), Menu);
                PushPadTap(b);  // asks first
                PushPadTap(b);  // and quits
                next(Done, pass);
            }
            break;
        default:
            break;
        }
    };

    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit) << "the pad game did not reach its end, phase " << phase;
    EXPECT_EQ(phase, Done);
    EXPECT_EQ(game.exitCode, 0);

    EXPECT_TRUE(leftHeld);
    EXPECT_LT(leftX, standX - 20) << "the D-pad did not steer the hero off its pebble";
    EXPECT_TRUE(rightHeldByStick);
    EXPECT_GT(rightX, leftX + 20) << "the stick did not steer the hero";
    EXPECT_TRUE(pausedFrozen);
    EXPECT_TRUE(sawWatching);
    ASSERT_TRUE(game.GetReplayOutcome().has_value());
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Matched)
        << game.GetReplayOutcome()->reason;
    EXPECT_EQ(game.GetReplayOutcome()->score, std::max(firstScore, secondScore));
    for (const GameState state : {Menu, Playing, Paused, GameOver, HighScores})
        EXPECT_EQ(statesSeen.count(static_cast<int>(state)), 1u) << state;

    // Both games are in the table with the offered name, the better first.
    const std::string best = std::to_string(std::max(firstScore, secondScore));
    const std::string other = std::to_string(std::min(firstScore, secondScore));
    EXPECT_GT(firstScore, 0);
    EXPECT_GT(secondScore, 0);
    EXPECT_EQ(folder.ReadFile("assets/high_scores.txt"), "trund\n" + best + "\ntrund\n" + other + "\n");
    for (const int key : WatchedKeys)
        EXPECT_EQ(game.IsKeyDown(key), 0) << key;
    game.Shutdown();
}

// Two games with the same seed and the same pad steering, one of them under a storm of events
// from every control the game gives no meaning (other buttons, other hats, the D-pad's up and
// down and the vertical axis in play, the other axes, the stick inside its dead zone, other pads): every pass of
// the two is the same, frame for frame.
TEST(WholeGameWithAPad, AStormOfEventsFromControlsWithoutAMeaningChangesNothing) {
    const GamePads::Order order = GamePads::DetectOrder();
    std::set<int> mapped;
    for (const GamePads::Button button : {GamePads::Button::A, GamePads::Button::B, GamePads::Button::X,
                                          GamePads::Button::Y, GamePads::Button::Back, GamePads::Button::Start,
                                          GamePads::Button::PadLeft, GamePads::Button::PadRight})
        mapped.insert(GamePads::ButtonNumber(button, order));

    auto play = [&mapped](bool storm) {
        WorkFolder folder;
        folder.CopyAllAssets();
        ScriptedGame game(777u);
        game.passLimit = 1500;
        std::vector<PassRecord> records;
        std::mt19937 random(99u);
        EXPECT_EQ(game.StartHeadless(), 0);
        game.script = [&](ScriptedGame& g, int pass) {
            records.push_back(Record(g));
            if (pass == 3)
                PushPadTap(ButtonOf(GamePads::Button::A));
            if (pass == 30)
                PushPadHat(SDL_HAT_LEFT);
            if (pass == 60)
                PushPadHat(SDL_HAT_CENTERED);
            if (pass == 90)
                PushPadHat(SDL_HAT_RIGHT);
            if (pass == 1400)
                g.exitCode = 0;
            if (!storm)
                return;
            for (int i = 0; i < 10; ++i) {
                const int pad = static_cast<int>(random() % 4);
                switch (random() % 5) {
                case 0: {
                    int button = static_cast<int>(random() % 32);
                    while (mapped.count(button) != 0)
                        button = static_cast<int>(random() % 32);
                    PushPadButton(button, random() % 2 == 0, pad);
                    break;
                }
                case 1:
                    PushPadHat(static_cast<int>(random() % 16), 1 + static_cast<int>(random() % 3), pad);
                    break;
                case 2:
                    // Hat 0 up and down only, on pads other than the one that steers, once the
                    // game is in play: they choose in the menus, not there.
                    if (pass > 3)
                        PushPadHat(random() % 2 == 0 ? SDL_HAT_UP : SDL_HAT_DOWN, 0, 1 + pad % 3);
                    break;
                case 3: {
                    // The vertical axis too is up and down, which mean nothing in play only.
                    const int axis = 1 + static_cast<int>(random() % 5);
                    const int value = static_cast<int>(random() % 65536) - 32768;
                    if (axis != 1 || pass > 3)
                        PushPadAxis(axis, value, pad);
                    break;
                }
                default:
                    PushPadAxis(0, static_cast<int>(random() % (2 * InputMap::StickDeadZone + 1)) -
                                       InputMap::StickDeadZone, pad);
                    break;
                }
            }
        };
        game.RunScript();
        game.Shutdown();
        return records;
    };

    const std::vector<PassRecord> calm = play(false);
    const std::vector<PassRecord> stormy = play(true);
    ASSERT_EQ(calm.size(), stormy.size());
    ASSERT_GT(calm.size(), 1000u);
    bool played = false;
    for (size_t pass = 0; pass < calm.size(); ++pass) {
        played = played || calm[pass].state == Playing;
        ASSERT_TRUE(calm[pass] == stormy[pass]) << "pass " << pass << " differs under the storm";
    }
    EXPECT_TRUE(played);
}

// Random events from every control of several pads, the meaningful ones included, in every
// state the game reaches: the game goes on and, once every control has let go, no key is held.
TEST(WholeGameWithAPad, AStormOfAnyPadEventsLeavesNoKeyHeldOnceThePadsLetGo) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(31337u);
    game.passLimit = 4000;
    std::mt19937 random(5u);
    ASSERT_EQ(game.StartHeadless(), 0);
    const int b = ButtonOf(GamePads::Button::B);
    const int back = ButtonOf(GamePads::Button::Back);
    std::set<int> statesSeen;
    game.script = [&](ScriptedGame& g, int pass) {
        statesSeen.insert(static_cast<int>(g.GetState()));
        if (pass < 3000) {
            for (int i = 0; i < 8; ++i) {
                const int pad = static_cast<int>(random() % 2);
                switch (random() % 3) {
                case 0: {
                    const int button = static_cast<int>(random() % 12);
                    // B and Back lead back to the menu and out of the game: only let go here.
                    PushPadButton(button, random() % 2 == 0 && button != b && button != back, pad);
                    break;
                }
                case 1:
                    PushPadHat(static_cast<int>(random() % 16), static_cast<int>(random() % 2), pad);
                    break;
                default:
                    PushPadAxis(static_cast<int>(random() % 3), static_cast<int>(random() % 65536) - 32768, pad);
                    break;
                }
            }
        } else if (pass == 3000) {
            for (int pad = 0; pad < 2; ++pad) {
                for (int button = 0; button < 12; ++button)
                    PushPadButton(button, false, pad);
            }
        } else if (pass == 3001) {
            for (int pad = 0; pad < 2; ++pad) {
                PushPadHat(SDL_HAT_CENTERED, 0, pad);
                PushPadHat(SDL_HAT_CENTERED, 1, pad);
                PushPadAxis(0, 0, pad);
                PushPadAxis(1, 0, pad);
            }
        } else if (pass == 3010) {
            g.exitCode = 0;
        }
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit);
    EXPECT_GE(statesSeen.size(), 3u) << "the storm should have moved the game between states";
    // The key table itself: a replay the storm may have started drives what IsKeyDown answers.
    for (const int key : WatchedKeys)
        EXPECT_EQ(game.keyTable[key], 0) << key;
    game.Shutdown();
}

// Keys chosen in the settings file steer and pause through the real loop, and a key held on the
// keyboard and on a pad at once stays held until both let go.
TEST(WholeGameWithChosenKeys, KeysFromTheSettingsFileSteerAndPauseAndSourcesAreCounted) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("config/trundlebeak/settings", "key.left=keypad 4\nkey.pause=f5\nkey.right=q\n");
    ScriptedGame game(424242u);
    game.passLimit = 2000;
    testing::internal::CaptureStderr();
    game.Choices().UseSettings(std::make_unique<Settings>(folder.SettingsPath()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(": line 3: \"key.right=q\" refused"), std::string::npos) << said;
    ASSERT_EQ(game.StartHeadless(), 0);

    struct Check {
        int pass;
        int left;  // IsKeyDown(Left) expected then
        GameState state;
    };
    std::vector<Check> checks;
    int standX = 0;
    int movedX = 0;
    int rightWhileQ = -1;
    game.script = [&](ScriptedGame& g, int pass) {
        switch (pass) {
        case 3: PushTap(Enter); break;
        case 10: standX = g.Hero()->GetX(); PushKey(SDLK_KP4, true); break;
        case 30: checks.push_back({pass, g.IsKeyDown(Left), g.GetState()}); PushPadHat(SDL_HAT_LEFT); break;
        case 31: PushKey(SDLK_KP4, false); break;  // the hat still holds left
        case 35: checks.push_back({pass, g.IsKeyDown(Left), g.GetState()}); PushKey(Left, true); break;
        case 36: PushPadHat(SDL_HAT_CENTERED); break;  // the arrow still holds it
        case 40: checks.push_back({pass, g.IsKeyDown(Left), g.GetState()}); PushKey(Left, false); break;
        case 41:
            checks.push_back({pass, g.IsKeyDown(Left), g.GetState()});
            movedX = g.Hero()->GetX();
            PushTap(SDLK_F5);
            break;
        case 43: checks.push_back({pass, g.IsKeyDown(Left), g.GetState()}); PushTap(Key::P); break;
        case 45: checks.push_back({pass, g.IsKeyDown(Left), g.GetState()}); PushKey(Key::Q, true); break;
        case 47:
            checks.push_back({pass, g.IsKeyDown(Left), g.GetState()});
            rightWhileQ = g.IsKeyDown(Right);
            PushKey(Key::Q, false);
            g.exitCode = 0;
            break;
        default: break;
        }
    };
    EXPECT_EQ(game.RunScript(), 0);
    const std::vector<Check> expected = {
        {30, 1, Playing}, {35, 1, Playing}, {40, 1, Playing}, {41, 0, Playing},
        {43, 0, Paused},  {45, 0, Playing}, {47, 0, Playing},
    };
    ASSERT_EQ(checks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(checks[i].pass, expected[i].pass);
        EXPECT_EQ(checks[i].left, expected[i].left) << "pass " << checks[i].pass;
        EXPECT_EQ(checks[i].state, expected[i].state) << "pass " << checks[i].pass;
    }
    EXPECT_LT(movedX, standX - 20) << "keypad 4 did not steer the hero left";
    EXPECT_EQ(rightWhileQ, 0) << "q was refused for the right arrow, yet steers";
    game.Shutdown();
}
