// The options screen, and a whole round with the pad alone or the keyboard alone through the real main loop with pushed events, the options written to the settings file and honoured by a new start.
#include "GameTestSupport.h"
#include "engine/video/FrameChecksum.h"
#include "engine/files/Settings.h"
#include "engine/video/WindowScale.h"
#include "game/screens/OptionsPanel.h"
#include "game/screens/PlaybackScreen.h"
#include "../support/PadEvents.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace gametest;
using harness::PushPadHat;
using harness::PushPadTap;

// A script of steps, one tried per pass after a pause of a few passes: each returns true once it
// is done (a press is done at once; a wait when what it waits for has come).
class Steps {
public:
    using Step = std::function<bool(ScriptedGame&)>;
    void Add(std::string name, Step step) { steps.push_back({std::move(name), std::move(step)}); }
    void Tap(GamePads::Button button) {
        Add("tap", [button](ScriptedGame&) {
            PushPadTap(ButtonOf(button));
            return true;
        });
    }
    void Hat(int value) {
        Add("hat", [value](ScriptedGame&) {
            PushPadHat(value);
            return true;
        });
        Add("hat centred", [](ScriptedGame&) {
            PushPadHat(SDL_HAT_CENTERED);
            return true;
        });
    }
    void Key(int key) {
        Add("key", [key](ScriptedGame&) {
            harness::PushTap(key);
            return true;
        });
    }
    void Expect(std::string what, std::function<bool(ScriptedGame&)> check) {
        Add(what, [what, check](ScriptedGame& game) {
            EXPECT_TRUE(check(game)) << what;
            return true;
        });
    }
    void WaitFor(std::string what, std::function<bool(ScriptedGame&)> check) { Add(what, std::move(check)); }
    // With TRUNDLE_SCREENSHOTS naming a folder, the frame shown is saved there as `name`.bmp
    // (scripts/screenshots.sh makes the pictures of docs/screenshots/ from them).
    void Shot(const std::string& name) {
        if (!shots)
            return;
        Add("shot " + name, [name](ScriptedGame& game) {
            const char* folder = std::getenv("TRUNDLE_SCREENSHOTS");
            if (folder != nullptr && *folder != '\0')
                SDL_SaveBMP(game.screen, (std::string(folder) + "/" + name + ".bmp").c_str());
            return true;
        });
    }

    // Runs the script in the game's loop; the game quits once it is done.
    void Run(ScriptedGame& game) {
        game.script = [this](ScriptedGame& g, int /*pass*/) {
            if (++idle < Pause || at >= steps.size())
                return;
            if (steps[at].step(g)) {
                ++at;
                idle = 0;
            }
        };
        game.RunScript();
    }
    bool Finished() const { return at >= steps.size(); }
    bool shots = true;  // whether Shot saves frames at all
    std::string Current() const { return at < steps.size() ? steps[at].name : "done"; }

private:
    static constexpr int Pause = 4;  // passes between steps: every press is taken before the next
    struct Named {
        std::string name;
        Step step;
    };
    std::vector<Named> steps;
    size_t at = 0;
    int idle = 0;
};

namespace {

const OptionsPanel* Options(ScriptedGame& game) {
    return game.Shown().Options();
}

}  // namespace

// What the player does in a whole round, each done by the pad's buttons or by keys.
enum class Act {
    OpenOptions, Up, Down, Left, Confirm, Back, SwitchFullScreen, Play, Pause, PauseToMenu, HoldRight, LetGo,
    PickName, SaveToTable, WatchSecondRow, LeaveUnsaved, Quit
};

struct Device {
    const char* name;
    bool pad;
    void (*act)(Steps&, Act);
};

// A device in test messages, by its name.
void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

namespace {

void ByPad(Steps& s, Act act) {
    using PadButton = GamePads::Button;
    switch (act) {
    case Act::OpenOptions: s.Tap(PadButton::Back); break;
    case Act::Up: s.Hat(SDL_HAT_UP); break;
    case Act::Down: s.Hat(SDL_HAT_DOWN); break;
    case Act::Left: s.Hat(SDL_HAT_LEFT); break;
    case Act::Confirm: s.Tap(PadButton::A); break;
    case Act::Back: s.Tap(PadButton::B); break;
    case Act::SwitchFullScreen: s.Tap(PadButton::A); break;  // on the options' full screen row
    case Act::Play: s.Tap(PadButton::A); break;
    case Act::Pause: s.Tap(PadButton::Start); break;
    case Act::PauseToMenu: s.Tap(PadButton::Y); break;
    case Act::HoldRight:
        s.Add("hold right", [](ScriptedGame&) {
            PushPadHat(SDL_HAT_RIGHT);
            return true;
        });
        break;
    case Act::LetGo:
        s.Add("let go", [](ScriptedGame&) {
            PushPadHat(SDL_HAT_CENTERED);
            return true;
        });
        break;
    case Act::PickName:
        s.Tap(PadButton::X);
        s.Expect("X edits the name", [](ScriptedGame& g) { return g.NameBox()->IsEditing(); });
        s.Tap(PadButton::X);     // removes the last letter: "trun"
        s.Hat(SDL_HAT_DOWN);  // b
        s.Hat(SDL_HAT_DOWN);  // c
        s.Hat(SDL_HAT_UP);    // b
        s.Tap(PadButton::A);
        s.Tap(PadButton::A);
        s.Shot("name-picker-pad");
        s.Tap(PadButton::Start);
        s.Shot("game-over-pad");
        break;
    case Act::SaveToTable: s.Tap(PadButton::Y); break;
    case Act::WatchSecondRow:
        s.Hat(SDL_HAT_DOWN);
        s.Hat(SDL_HAT_DOWN);
        s.Shot("high-scores-pad");
        s.Tap(PadButton::X);
        break;
    case Act::LeaveUnsaved: s.Tap(PadButton::Back); break;
    case Act::Quit:  // B asks first; B again quits, as Esc does
        s.Tap(PadButton::B);
        s.Tap(PadButton::B);
        break;
    }
}

void ByKeyboard(Steps& s, Act act) {
    switch (act) {
    case Act::OpenOptions: s.Key(Key::O); break;
    case Act::Up: s.Key(Key::Up); break;
    case Act::Down: s.Key(Key::Down); break;
    case Act::Left: s.Key(Key::Left); break;
    case Act::Confirm: s.Key(Key::Enter); break;
    case Act::Back: s.Key(Key::Escape); break;
    case Act::SwitchFullScreen: s.Key(Key::F11); break;
    case Act::Play: s.Key(Key::Enter); break;
    case Act::Pause: s.Key(Key::P); break;
    case Act::PauseToMenu: s.Key(Key::M); break;
    case Act::HoldRight:
        s.Add("hold right", [](ScriptedGame&) {
            PushKey(Key::Right, true);
            return true;
        });
        break;
    case Act::LetGo:
        s.Add("let go", [](ScriptedGame&) {
            PushKey(Key::Right, false);
            return true;
        });
        break;
    case Act::PickName:
        s.Key(Key::C);
        s.Expect("c edits the name", [](ScriptedGame& g) { return g.NameBox()->IsEditing(); });
        s.Key(Key::Backspace);  // "trun"
        s.Key(Key::ForCharacter('b'));
        s.Key(Key::ForCharacter('b'));
        s.Key(Key::Enter);
        break;
    case Act::SaveToTable: s.Key(Key::H); break;
    case Act::WatchSecondRow: s.Key(Key::Digit0 + 2); break;
    case Act::LeaveUnsaved: s.Key(Key::M); break;
    case Act::Quit: s.Key(Key::Q); break;
    }
}

// The device's name for the test's name.
std::string DeviceName(const testing::TestParamInfo<Device>& info) {
    return info.param.name;
}

}  // namespace

class WholeRoundAlone : public testing::TestWithParam<Device> {};

// Options opened from the menu, a volume changed, sound off and on, full screen on and off, a game
// paused and left for the menu, a name picked and saved, the table's second row watched with a
// pause, a game left at game over without saving: all with one device alone, every step checked by
// what the game shows and keeps, and the settings file and the table say so at the end.
TEST_P(WholeRoundAlone, FromTheOptionsToTheTable) {
    const Device device = GetParam();
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("settings", "# mine\nunknown.line=kept\n");
    ScriptedGame game(424242u);
    game.Choices().UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
    game.passLimit = 60000;
    game.AssumeDesktopSize(1920, 1080);
    ASSERT_EQ(game.StartHeadless(), 0);

    Steps s;
    s.shots = device.pad;  // the pad's frames are pictures of docs/screenshots/
    auto act = [&s, &device](Act what) { device.act(s, what); };
    act(Act::OpenOptions);
    s.Expect("the options open", [](ScriptedGame& g) { return Options(g) != nullptr && g.GetState() == Menu; });
    act(Act::Left);  // music volume one down
    s.Expect("the music is one down", [](ScriptedGame& g) { return g.Choices().GetMusicVolume() == 9; });
    s.Expect("the hints of the device in hand", [&device](ScriptedGame& g) { return g.IsPadInHand() == device.pad; });
    s.Shot("options-pad");
    act(Act::Down);
    act(Act::Down);
    act(Act::Confirm);  // sound off
    s.Expect("the sound is off", [](ScriptedGame& g) { return g.Choices().IsMuted(); });
    act(Act::Down);
    act(Act::Down);
    act(Act::SwitchFullScreen);
    s.Expect("full screen is on", [](ScriptedGame& g) { return g.IsFullScreen(); });
    s.Expect("and kept", [&folder](ScriptedGame&) { return folder.ReadFile("settings").find("fullscreen=on\n") != std::string::npos; });
    act(Act::SwitchFullScreen);
    s.Expect("full screen is off", [](ScriptedGame& g) { return !g.IsFullScreen(); });
    act(Act::Up);
    act(Act::Up);
    act(Act::Confirm);  // sound on again
    s.Expect("the sound is on", [](ScriptedGame& g) { return !g.Choices().IsMuted(); });
    act(Act::Back);
    s.Expect("back to the menu", [](ScriptedGame& g) { return Options(g) == nullptr && g.GetState() == Menu; });
    s.Shot("menu-pad");

    // A game paused and left for the menu.
    act(Act::Play);
    s.Expect("a game in play", [](ScriptedGame& g) { return g.GetState() == Playing; });
    act(Act::Pause);
    s.Expect("paused", [](ScriptedGame& g) { return g.GetState() == Paused; });
    s.Shot("pause-pad");
    act(Act::PauseToMenu);
    s.Expect("the pause left for the menu", [](ScriptedGame& g) { return g.GetState() == Menu; });

    // Two games saved, the first with a name picked.
    for (int round = 0; round < 2; ++round) {
        act(Act::Play);
        act(Act::HoldRight);
        s.WaitFor("game over", [](ScriptedGame& g) { return g.GetState() == GameOver; });
        act(Act::LetGo);
        if (round == 0) {
            act(Act::PickName);
            s.Expect("the name picked", [](ScriptedGame& g) {
                return !g.NameBox()->IsEditing() && std::string(g.NameBox()->GetText()) == "trunbb";
            });
        }
        act(Act::SaveToTable);
        s.Expect("saved, and the table shown", [](ScriptedGame& g) { return g.GetState() == HighScores; });
    }
    // The second row's replay, paused and let go.
    act(Act::WatchSecondRow);
    s.Expect("the second row watched", [](ScriptedGame& g) {
        const auto* playback = dynamic_cast<const PlaybackScreen*>(&g.Shown());
        return g.IsWatching() && playback != nullptr && playback->TableRow() == 1;
    });
    act(Act::Pause);
    s.Expect("the playback paused", [](ScriptedGame& g) { return g.IsWatching() && g.GetState() == Paused; });
    act(Act::Pause);
    s.WaitFor("the playback ends", [](ScriptedGame& g) { return !g.IsWatching() && g.GetState() == HighScores; });

    // A game left at game over without saving.
    act(Act::Play);
    act(Act::HoldRight);
    s.WaitFor("game over", [](ScriptedGame& g) { return g.GetState() == GameOver; });
    act(Act::LetGo);
    act(Act::LeaveUnsaved);
    s.Expect("game over left for the menu", [](ScriptedGame& g) { return g.GetState() == Menu; });
    s.Expect("still the device in hand", [&device](ScriptedGame& g) { return g.IsPadInHand() == device.pad; });
    act(Act::Quit);

    s.Run(game);
    EXPECT_TRUE(s.Finished()) << "stopped at: " << s.Current();
    EXPECT_FALSE(game.hitLimit);
    ASSERT_TRUE(game.GetReplayOutcome().has_value());
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Matched);
    // Two scores, the picked name on one; the third game is not there.
    const std::string table = folder.ReadFile("assets/high_scores.txt");
    EXPECT_NE(table.find("trunbb\n"), std::string::npos) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4) << table;
    const std::string settings = folder.ReadFile("settings");
    EXPECT_NE(settings.find("# mine\nunknown.line=kept\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("music-volume=9\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("sound=on\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("fullscreen=off\n"), std::string::npos) << settings;
    game.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(PadOrKeyboard, WholeRoundAlone,
                         testing::Values(Device{"pad", true, ByPad}, Device{"keyboard", false, ByKeyboard}), DeviceName);

// The keyboard alone: o opens the options, a key is chosen for the pause, a clash and a key of
// the game's own are refused with the reason shown, the effects volume goes down; every change
// is in the settings file at once, every other line kept, and a new start takes them all.
TEST(OptionsScreen, KeysChangeTheOptionsAtOnceAndANewStartHonoursThem) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("settings", "# mine\nunknown.line=kept\nkey.jump=up\n");
    const std::string path = folder.Path() + "/settings";
    double chosenScale = 0;
    {
        ScriptedGame game(5u);
        game.Choices().UseSettings(std::make_unique<Settings>(path));
        game.AssumeDesktopSize(1920, 1080);
        ASSERT_EQ(game.StartHeadless(), 0);
        const int pauseRow = 5 + 3;  // after the five value rows: left, right, super jump, pause
        Steps s;
        s.Key(Key::O);
        s.Expect("o opens the options", [](ScriptedGame& g) { return Options(g) != nullptr; });
        s.Key(Key::Down);
        s.Key(Key::Left);
        s.Expect("effects one down", [](ScriptedGame& g) { return g.Choices().GetEffectsVolume() == 9; });
        s.Key(Key::Down);
        s.Key(Key::Down);
        s.Key(Key::Right);  // window size
        s.Expect("the next window size that fits", [&chosenScale](ScriptedGame& g) {
            chosenScale = g.GetDisplayScale();
            return g.GetScalesThatFit().size() > 1 && chosenScale == g.GetScalesThatFit()[1];
        });
        for (int row = 3; row < pauseRow; ++row)
            s.Key(Key::Down);
        s.Key(Key::Enter);
        s.Expect("waiting for a key", [](ScriptedGame& g) { return Options(g)->IsWaiting(); });
        s.Key(Key::Left);  // steer left's key
        s.Expect("a clash is refused and told", [](ScriptedGame& g) {
            return !Options(g)->IsWaiting() && Options(g)->Message().find("already steer left") != std::string::npos;
        });
        s.Key(Key::Enter);
        s.Key(Key::H);
        s.Expect("a key of the game's own is refused and told", [](ScriptedGame& g) {
            return Options(g)->Message().find("letter") != std::string::npos;
        });
        s.Key(Key::Enter);
        s.Key(SDLK_F5);
        s.Expect("F5 taken", [](ScriptedGame& g) { return Options(g)->Message().empty(); });
        s.Shot("options");
        s.Key(Key::Escape);
        s.Expect("Esc goes back to the menu", [](ScriptedGame& g) { return Options(g) == nullptr && g.GetState() == Menu; });
        s.Key(Key::Enter);
        s.Key(SDLK_F5);
        s.Expect("F5 pauses at once", [](ScriptedGame& g) { return g.GetState() == Paused; });
        s.Key(Key::O);
        s.Expect("o opens the options over the pause", [](ScriptedGame& g) { return Options(g) != nullptr && g.GetState() == Paused; });
        s.Key(Key::Escape);
        s.Expect("Esc goes back to the pause", [](ScriptedGame& g) { return Options(g) == nullptr && g.GetState() == Paused; });
        s.Key(Key::M);
        s.Key(Key::Q);
        s.Run(game);
        EXPECT_TRUE(s.Finished()) << "stopped at: " << s.Current();
        game.Shutdown();
    }
    const std::string settings = folder.ReadFile("settings");
    EXPECT_EQ(settings.rfind("# mine\nunknown.line=kept\nkey.jump=up\n", 0), 0u) << settings;
    EXPECT_NE(settings.find("effects-volume=9\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("key.pause=f5\n"), std::string::npos) << settings;
    EXPECT_GT(chosenScale, 1.0);
    EXPECT_NE(settings.find("scale=" + WindowScale::Text(chosenScale) + "\n"), std::string::npos) << settings;

    ScriptedGame again(5u);
    again.Choices().UseSettings(std::make_unique<Settings>(path));
    EXPECT_EQ(again.Choices().GetEffectsVolume(), 9);
    EXPECT_EQ(again.GetDisplayScale(), chosenScale);
    ASSERT_EQ(again.StartHeadless(), 0);
    Steps s;
    s.Key(Key::Enter);
    s.Key(SDLK_F5);
    s.Expect("the new start pauses with F5", [](ScriptedGame& g) { return g.GetState() == Paused; });
    s.Key(Key::M);
    s.Key(Key::Q);
    s.Run(again);
    EXPECT_TRUE(s.Finished()) << "stopped at: " << s.Current();
    again.Shutdown();
}

// What the settings file held that could not be taken (a refused value, a name the game does not
// know) is shown the first time the options are opened, every line of it, and not again.
TEST(OptionsScreen, ShowsTheSettingsFilesMistakesOnce) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("settings", "music-volume=loud\nkey.pause=h\nKey.Left=up\n");
    ScriptedGame game(5u);
    game.Choices().UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
    ASSERT_EQ(game.StartHeadless(), 0);
    Steps s;
    s.Key(Key::O);
    s.Expect("every mistake shown, by its line", [](ScriptedGame& g) {
        const std::string& message = Options(g)->Message();
        return message.find("line 1: music-volume=loud") != std::string::npos &&
               message.find("line 2: \"key.pause=h\"") != std::string::npos &&
               message.find("line 3: \"Key.Left=up\" is not a setting of this game (did you mean \"key.left\"?)") !=
                   std::string::npos;
    });
    s.Key(Key::Escape);
    s.Key(Key::O);
    s.Expect("not shown again", [](ScriptedGame& g) { return Options(g) != nullptr && Options(g)->Message().empty(); });
    s.Key(Key::Escape);
    s.Key(Key::Q);
    s.Run(game);
    EXPECT_TRUE(s.Finished()) << "stopped at: " << s.Current();
    game.Shutdown();
}

// The menu shows the pad's buttons once the pad gave the game something, the keys again after a
// key press: the frame with the keys is the one shown before the pad was used, pixel for pixel.
// A control that means nothing to the game (a button no action has) changes nothing.
TEST(PadHints, ShownOnceThePadIsUsedAndGoneAfterAKeyPress) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(5u);
    ASSERT_EQ(game.StartHeadless(), 0);
    uint64_t keys = 0;
    uint64_t pad = 0;
    Steps s;
    s.Add("the keys' frame", [&keys](ScriptedGame& g) {
        keys = FrameChecksum::Of(g);
        return true;
    });
    s.Add("a button without a meaning", [](ScriptedGame&) {
        PushPadTap(31);
        return true;
    });
    s.Expect("no hints for it", [&keys](ScriptedGame& g) { return !g.IsPadInHand() && FrameChecksum::Of(g) == keys; });
    s.Hat(SDL_HAT_DOWN);  // nothing to choose in the menu, but the pad is in hand
    s.Add("the pad's frame", [&pad, &keys](ScriptedGame& g) {
        pad = FrameChecksum::Of(g);
        EXPECT_TRUE(g.IsPadInHand());
        EXPECT_NE(pad, keys);
        return true;
    });
    s.Key(Key::Left);  // nothing in the menu either
    s.Expect("the keys again", [&keys](ScriptedGame& g) { return !g.IsPadInHand() && FrameChecksum::Of(g) == keys; });
    s.Key(Key::Q);
    s.Run(game);
    EXPECT_TRUE(s.Finished()) << "stopped at: " << s.Current();
    game.Shutdown();
}
