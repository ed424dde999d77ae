// Every mistake of the settings file told, damaged lines and ignored values included, each once a start; every one reachable in the options; a key the file cannot name refused there.
#include "engine/files/Settings.h"
#include "engine/input/GameKeys.h"
#include "engine/input/KeyNames.h"
#include "game/PlayerChoices.h"
#include "game/screens/OptionsPanel.h"
#include "../game/GameTestSupport.h"
#include "../support/BareGameEngine.h"
#include "../support/KeyEvents.h"
#include "../support/SmallHelpers.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

namespace settingsmistakes {

// The choices a settings file holding `content` gives on an engine without a window.
struct Chosen {
    BareGameEngine engine;
    SoundOutput output;
    PlayerChoices choices{engine, output, [] {}};
    std::vector<std::string> printed;  // what UseSettings wrote on standard error

    Chosen(const WorkFolder& folder, const std::string& content) {
        folder.WriteFile("settings", content);
        testing::internal::CaptureStderr();
        choices.UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
        printed = support::LinesOf(testing::internal::GetCapturedStderr());
    }
};

bool AnyHolds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace settingsmistakes

using namespace settingsmistakes;

// A damaged line and a value the game cannot take are each told by line, as a mistake the options
// screen shows; an ignored value on standard error too, where a damaged file has its one line.
TEST(SettingsMistakes, DamagedLinesAndIgnoredValuesAreEachTold) {
    struct Case {
        const char* name;
        std::string content;
        std::string told;
        std::string printed;  // a part of a line on standard error
    };
    const Case cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBFsound=on\n", "line 1 is not a setting (it begins with a byte-order mark)",
         "is damaged (line 1 is not a setting)"},
        {"a NUL", std::string("sound=on\nmusic-volume=4\0\n", 25), "line 2 is not a setting (it holds a NUL byte)",
         "is damaged (line 2 is not a setting)"},
        {"an over-long value", "key.left=" + std::string(300, 'x') + "\n",
         "line 1 is not a setting (its value is longer than 256 bytes)", "is damaged (line 1 is not a setting)"},
        {"a scale below 1", "scale=0.99\n", "line 1: scale=0.99 is not a window scale from 1 to 4", ""},
        {"a scale that is no number", "sound=on\nscale=nan\n", "line 2: scale=nan is not a window scale from 1 to 4", ""},
        {"full screen yes", "fullscreen=yes\n", "line 1: fullscreen=yes is neither on nor off: using off", ""},
        {"sound in capitals", "sound=OFF\n", "line 1: sound=OFF is neither on nor off: sound stays on", ""},
    };
    WorkFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chosen chosen(folder, c.content);
        const std::vector<std::string> mistakes = chosen.choices.TakeSettingsMistakes();
        EXPECT_TRUE(AnyHolds(mistakes, c.told)) << ::testing::PrintToString(mistakes);
        const std::string printed = c.printed.empty() ? c.told : c.printed;
        EXPECT_TRUE(AnyHolds(chosen.printed, printed)) << ::testing::PrintToString(chosen.printed);
    }
}

// A file of many mistakes gives every one of them, and the key and button changes the player
// makes later print none of them again.
TEST(SettingsMistakes, EveryMistakeIsKeptAndRefusalsArePrintedOncePerStart) {
    WorkFolder folder;
    std::string content = "key.pause=h\npad.a=x\n";
    for (int line = 0; line < 4300; ++line)
        content += "musik-volume=" + std::to_string(line % 10) + "\n";
    Chosen chosen(folder, content);
    EXPECT_EQ(chosen.choices.TakeSettingsMistakes().size(), 4302u);
    EXPECT_EQ(chosen.printed.size(), 4302u);
    testing::internal::CaptureStderr();
    chosen.choices.ChooseSetting("key.left", "a");
    chosen.choices.ChooseSetting("key.left", "keypad 4");
    chosen.choices.ChooseSetting("pad.b", "3");
    const std::vector<std::string> again = support::LinesOf(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(again.empty()) << again.size() << " lines, the first: " << (again.empty() ? "" : again[0]);
}

// The options list every mistake: a row counts them and steps through them, one shown at a time.
TEST(SettingsMistakes, TheOptionsScreenCountsTheMistakesAndStepsThroughEachOfThem) {
    WorkFolder folder;
    folder.CopyAllAssets();
    std::string content;
    for (int line = 1; line <= 40; ++line)
        content += "musik-volume" + std::to_string(line) + "=3\n";
    folder.WriteFile("settings", content);
    gametest::TestGame game;
    testing::internal::CaptureStderr();
    game.Choices().UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Press(Key::O);
    game.StepOnce();
    const OptionsPanel* panel = game.Shown().Options();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->MistakeCount(), 40);
    EXPECT_EQ(panel->ShownMistake(), 0);
    EXPECT_NE(panel->Message().find("line 40:"), std::string::npos) << "all of them, one drawn at a time";
    // The mistakes' row is the last: up from the first row.
    game.Press(Key::Up);
    for (int step = 1; step <= 41; ++step) {
        game.Press(Key::Right);
        EXPECT_EQ(panel->ShownMistake(), step % 40);
    }
    game.Press(Key::Left);
    game.Press(Key::Left);
    EXPECT_EQ(panel->ShownMistake(), 39);
    game.Shutdown();
}

// Caps Lock and Num Lock are locks to SDL 1.2 (one press gives the key-down, the next the key-up):
// the options refuse them with the reason on the row, and the file keeps the key it had. Print,
// which has no name of its own, is kept as "key N" and read back so by the next start.
TEST(SettingsMistakes, ALockKeyIsRefusedOnItsRowAndAKeyWithoutANameIsKept) {
    struct Case {
        int key;
        bool taken;
    };
    const Case cases[] = {{SDLK_CAPSLOCK, false}, {SDLK_NUMLOCK, false}, {SDLK_PRINT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        WorkFolder folder;
        folder.CopyAllAssets();
        folder.WriteFile("settings", "key.left=f5\n");
        const std::string path = folder.Path() + "/settings";
        {
            gametest::TestGame game;
            game.Choices().UseSettings(std::make_unique<Settings>(path));
            ASSERT_EQ(game.StartHeadless(), 0);
            game.Press(Key::O);
            game.StepOnce();
            const OptionsPanel* panel = game.Shown().Options();
            ASSERT_NE(panel, nullptr);
            const int leftRow = 5;  // after the five value rows
            for (int row = 0; row < leftRow; ++row)
                game.Press(Key::Down);
            game.Press(Key::Enter);
            ASSERT_TRUE(panel->IsWaiting());
            harness::PushKey(c.key, true);
            harness::PushKey(c.key, false);
            ASSERT_TRUE(game.RunPass());
            EXPECT_FALSE(panel->IsWaiting());
            if (c.taken) {
                EXPECT_EQ(panel->RefusedRow(), -1);
                EXPECT_EQ(folder.ReadFile("settings"), "key.left=" + KeyNames::Of(c.key) + "\n");
            } else {
                EXPECT_EQ(panel->RefusedRow(), leftRow);
                EXPECT_NE(panel->Message().find("stays down from one press to the next"), std::string::npos)
                    << panel->Message();
                EXPECT_EQ(folder.ReadFile("settings"), "key.left=f5\n");
            }
            game.Shutdown();
        }
        // The next start takes what the file holds, without a refusal.
        gametest::TestGame again;
        again.Choices().UseSettings(std::make_unique<Settings>(path));
        EXPECT_TRUE(again.Choices().TakeSettingsMistakes().empty());
        EXPECT_EQ(again.Input().KeyOf(c.taken ? c.key : static_cast<int>(SDLK_F5)), Key::Left);
    }
}
