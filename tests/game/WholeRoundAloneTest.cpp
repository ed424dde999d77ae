// A whole round with the pad alone or the keyboard alone through the real main loop with pushed events: options, play, pause, a name picked, the table and a playback, every step checked and the settings file and the table right at the end.
#include "ScriptedSteps.h"
#include "engine/files/Settings.h"
#include "game/screens/PlaybackScreen.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

using namespace gametest;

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
