// The player's display choice: full screen that the screen cannot show falls back to a window and
// is never remembered, a choice is remembered once the window shows it, and F11 presses that
// arrive together are merged into one switch or none.
#include "GameTestSupport.h"
#include "game/GameSettings.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace gametest;

namespace {

int CountLinesWith(const std::string& text, const std::string& part) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// Counts the full-screen switches the loop makes.
class SwitchCountingGame : public ScriptedGame {
public:
    using ScriptedGame::ScriptedGame;
    void OnFullScreenSwitch() override {
        ++switches;
        ScriptedGame::OnFullScreenSwitch();
    }
    int switches = 0;
};

}  // namespace

// On a screen smaller than the 450 x 640 frame full screen cannot be shown: whether the settings
// remember it or the player asks for it now (as --fullscreen does), the game opens a window, says
// so once, and writes nothing, so that the next start is not locked out.
TEST(DisplayChoice, FullScreenThatTheScreenCannotShowOpensAWindowSaysSoOnceAndIsNotRemembered) {
    struct Desktop {
        int width;
        int height;
    };
    const Desktop screens[] = {{320, 240}, {449, 639}, {800, 600}, {1024, 600}};
    for (const Desktop& screen : screens) {
        for (const bool remembered : {true, false}) {
            SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height) +
                         (remembered ? ", remembered" : ", asked for at the start"));
            WorkFolder folder;
            folder.CopyAllAssets();
            const std::string before = remembered ? "# mine\nfullscreen=on\nscale=1\n" : "# mine\nsound=on\n";
            folder.WriteFile("config/trundlebeak/settings", before);
            TestGame game;
            game.AssumeDesktopSize(screen.width, screen.height);
            testing::internal::CaptureStderr();
            game.Choices().UseSettings(GameSettings::Make(folder.SettingsPath()));
            if (!remembered)
                game.Choices().ChooseDisplay(1, true);
            const int started = game.StartHeadless();
            const std::string said = testing::internal::GetCapturedStderr();
            ASSERT_EQ(started, 0) << said;
            EXPECT_FALSE(game.IsFullScreen());
            ASSERT_NE(game.GetWindowSurface(), nullptr);
            EXPECT_EQ(game.GetWindowSurface()->w, 450);
            EXPECT_EQ(game.GetWindowSurface()->h, 640);
            EXPECT_EQ(CountLinesWith(said, "Full screen cannot be shown here"), 1) << said;
            EXPECT_NE(said.find("smaller than the 450 x 640 frame"), std::string::npos) << said;
            EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), before);
            game.Shutdown();
        }
    }
}

// A choice made before the window opens is written once the window shows it, and not before.
TEST(DisplayChoice, AChoiceMadeBeforeTheStartIsRememberedOnceTheWindowShowsIt) {
    struct Case {
        int scale;
        bool fullScreen;
        std::vector<std::string> written;  // lines
    };
    const Case cases[] = {
        {1, true, {"scale=1\n", "fullscreen=on\n"}},
        {2, false, {"scale=2\n", "fullscreen=off\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written[0] + c.written[1]);
        WorkFolder folder;
        folder.CopyAllAssets();
        TestGame game;
        game.AssumeDesktopSize(1920, 1080);
        game.Choices().UseSettings(GameSettings::Make(folder.SettingsPath()));
        game.Choices().ChooseDisplay(c.scale, c.fullScreen);
        EXPECT_FALSE(folder.Exists("config")) << "written before the window opened";
        ASSERT_EQ(game.StartHeadless(), 0);
        EXPECT_EQ(game.IsFullScreen(), c.fullScreen);
        const std::string saved = folder.ReadFile("config/trundlebeak/settings");
        for (const std::string& line : c.written)
            EXPECT_NE(saved.find(line), std::string::npos) << saved;
        game.Shutdown();
    }
}

// F11 presses read in one pass of the loop (those that queued up while a slow switch was under
// way) make one switch when their number is odd and none when it is even; presses in passes of
// their own each switch.
TEST(DisplayChoice, F11PressesReadTogetherAreMergedIntoOneSwitchOrNone) {
    struct Case {
        std::vector<int> pressesPerPass;  // F11 presses pushed before each pass, from pass 3 on
        int switches;
        bool fullScreen;
    };
    const Case cases[] = {
        {{1}, 1, true},
        {{2}, 0, false},
        {{3}, 1, true},
        {{50}, 0, false},  // 100 events: within the 128 SDL 1.2 queues
        {{1, 1}, 2, false},
        {{5, 0, 2, 1}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pressesPerPass));
        WorkFolder folder;
        folder.CopyAllAssets();
        SwitchCountingGame game;
        game.AssumeDesktopSize(1920, 1080);
        game.Choices().UseSettings(GameSettings::Make(folder.SettingsPath()));
        ASSERT_EQ(game.StartHeadless(), 0);
        game.passLimit = 3 + static_cast<int>(c.pressesPerPass.size()) + 3;
        game.script = [&c](ScriptedGame&, int pass) {
            const int index = pass - 3;
            if (index >= 0 && index < static_cast<int>(c.pressesPerPass.size()))
                for (int i = 0; i < c.pressesPerPass[static_cast<size_t>(index)]; ++i)
                    harness::PushTap(Key::F11);
        };
        game.RunScript();
        EXPECT_EQ(game.switches, c.switches);
        EXPECT_EQ(game.IsFullScreen(), c.fullScreen);
        EXPECT_EQ(game.GetState(), Menu) << "F11 is no other key";
        game.Shutdown();
    }
}
