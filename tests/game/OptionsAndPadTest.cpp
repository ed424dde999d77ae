// The options screen and the pad alone everywhere: a whole round played through the real main loop with pushed pad events, the options written to the settings file and honoured by a new start.
#include "GameTestSupport.h"
#include "engine/FrameChecksum.h"
#include "engine/Settings.h"
#include "engine/WindowScale.h"
#include "game/screens/OptionsPanel.h"
#include "../support/PadEvents.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gametest;
using harness::PushPadHat;
using harness::PushPadTap;

namespace {

int ButtonOf(GamePads::Button button) {
    return GamePads::ButtonNumber(button, GamePads::DetectOrder());
}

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

const OptionsPanel* Options(ScriptedGame& game) {
    return game.Shown().Options();
}

}  // namespace

// Options from the menu's Back button, a pause left for the menu, a name picked and saved, the
// table's second row watched with pause, a game left without saving, sound off and on, full
// screen on and off, a volume changed: all with the pad alone, and the settings file says so.
TEST(PadAlone, AWholeRoundFromOptionsToTheTableWithoutAKey) {
    using Button = GamePads::Button;
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("settings", "# mine\nunknown.line=kept\n");
    ScriptedGame game(424242u);
    game.Choices().UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
    game.passLimit = 60000;
    game.AssumeDesktopSize(1920, 1080);
    ASSERT_EQ(game.StartHeadless(), 0);

    Steps s;
    s.Tap(Button::Back);
    s.Expect("Back opens the options", [](ScriptedGame& g) { return Options(g) != nullptr && g.GetState() == Menu; });
    s.Hat(SDL_HAT_LEFT);  // music volume one down
    s.Expect("the music is one down", [](ScriptedGame& g) { return g.Choices().GetMusicVolume() == 9; });
    s.Shot("options-pad");
    s.Hat(SDL_HAT_DOWN);
    s.Hat(SDL_HAT_DOWN);
    s.Tap(Button::A);  // sound off
    s.Expect("the sound is off", [](ScriptedGame& g) { return g.Choices().IsMuted(); });
    s.Hat(SDL_HAT_DOWN);
    s.Hat(SDL_HAT_DOWN);
    s.Tap(Button::A);  // full screen
    s.Expect("full screen is on", [](ScriptedGame& g) { return g.IsFullScreen(); });
    s.Tap(Button::A);
    s.Expect("full screen is off", [](ScriptedGame& g) { return !g.IsFullScreen(); });
    s.Hat(SDL_HAT_UP);
    s.Hat(SDL_HAT_UP);
    s.Tap(Button::A);  // sound on again
    s.Expect("the sound is on", [](ScriptedGame& g) { return !g.Choices().IsMuted(); });
    s.Tap(Button::B);
    s.Expect("B goes back to the menu", [](ScriptedGame& g) { return Options(g) == nullptr && g.GetState() == Menu; });
    s.Shot("menu-pad");

    // A game paused and left for the menu.
    s.Tap(Button::A);
    s.Expect("A plays", [](ScriptedGame& g) { return g.GetState() == Playing; });
    s.Tap(Button::Start);
    s.Expect("Start pauses", [](ScriptedGame& g) { return g.GetState() == Paused; });
    s.Shot("pause-pad");
    s.Tap(Button::Y);
    s.Expect("Y leaves the pause for the menu", [](ScriptedGame& g) { return g.GetState() == Menu; });

    // Two games saved, the first with a name picked.
    for (int round = 0; round < 2; ++round) {
        s.Tap(Button::A);
        s.Add("hold right", [](ScriptedGame&) {
            PushPadHat(SDL_HAT_RIGHT);
            return true;
        });
        s.WaitFor("game over", [](ScriptedGame& g) { return g.GetState() == GameOver; });
        s.Add("let go", [](ScriptedGame&) {
            PushPadHat(SDL_HAT_CENTERED);
            return true;
        });
        if (round == 0) {
            s.Tap(Button::X);
            s.Expect("X edits the name", [](ScriptedGame& g) { return g.NameBox()->IsEditing(); });
            s.Tap(Button::X);  // removes the last letter: "trun"
            s.Hat(SDL_HAT_DOWN);  // b
            s.Hat(SDL_HAT_DOWN);  // c
            s.Hat(SDL_HAT_UP);    // b
            s.Tap(Button::A);
            s.Tap(Button::A);
            s.Shot("name-picker-pad");
            s.Tap(Button::Start);
            s.Shot("game-over-pad");
            s.Expect("the name picked", [](ScriptedGame& g) {
                return !g.NameBox()->IsEditing() && std::string(g.NameBox()->GetText()) == "trunbb";
            });
        }
        s.Tap(Button::Y);
        s.Expect("Y saves and shows the table", [](ScriptedGame& g) { return g.GetState() == HighScores; });
    }
    // The second row's replay, paused and let go.
    s.Hat(SDL_HAT_DOWN);
    s.Hat(SDL_HAT_DOWN);
    s.Shot("high-scores-pad");
    s.Tap(Button::X);
    s.Expect("X watches the chosen row", [](ScriptedGame& g) { return g.IsWatching(); });
    s.Tap(Button::Start);
    s.Expect("Start pauses the playback", [](ScriptedGame& g) { return g.IsWatching() && g.GetState() == Paused; });
    s.Tap(Button::Start);
    s.WaitFor("the playback ends", [](ScriptedGame& g) { return !g.IsWatching() && g.GetState() == HighScores; });

    // A game left at game over without saving.
    s.Tap(Button::A);
    s.Add("hold right", [](ScriptedGame&) {
        PushPadHat(SDL_HAT_RIGHT);
        return true;
    });
    s.WaitFor("game over", [](ScriptedGame& g) { return g.GetState() == GameOver; });
    s.Add("let go", [](ScriptedGame&) {
        PushPadHat(SDL_HAT_CENTERED);
        return true;
    });
    s.Tap(Button::Back);
    s.Expect("Back leaves game over for the menu", [](ScriptedGame& g) { return g.GetState() == Menu; });
    s.Tap(Button::B);  // B quits from the menu, as Esc does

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
