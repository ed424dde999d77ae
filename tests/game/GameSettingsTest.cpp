// The game's settings file: which lines are a choice of display already made.
#include "game/GameSettings.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A scale or fullscreen line, whatever its value, is the player's choice; other lines, comments
// and a missing file are not.
TEST(GameSettings, HoldsADisplayChoiceWithAScaleOrFullScreenLineOfAnyValue) {
    struct Case {
        const char* file;  // nullptr: no file
        bool holds;
    };
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"sound=on\nmusic-volume=7\n", false},
        {"fullscreen-sharp=on\n", false},
        {"# scale=2\n", false},
        {"scale=1\n", true},
        {"scale=9\n", true},
        {"fullscreen=off\n", true},
        {"sound=off\nfullscreen=on\nscale=1.5\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "no file");
        WorkFolder folder;
        if (c.file != nullptr)
            folder.WriteFile("settings", c.file);
        const std::unique_ptr<Settings> settings = GameSettings::Make(folder.Path() + "/settings");
        settings->Load();
        EXPECT_EQ(GameSettings::HoldsDisplayChoice(*settings), c.holds);
    }
}
