// The options reached from the menu, through the real main loop: keys change the options at once, a clash or a key of the game's own is refused with the reason shown, a new start honours every change, and the settings file's mistakes are shown once.
#include "tests/game/ScriptedSteps.h"
#include "engine/files/Settings.h"
#include "engine/video/WindowScale.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace gametest;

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
