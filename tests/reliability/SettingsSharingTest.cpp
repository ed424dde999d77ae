// Two copies of the game changing their options in one settings file at the same moment: no change lost, each change touching its own line only.
#include "engine/files/Settings.h"
#include "game/PlayerChoices.h"
#include "game/SoundOutput.h"
#include "../support/BareGameEngine.h"
#include "../support/ChildProcess.h"
#include "../support/EngineHarness.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace settingssharing {

constexpr int SharingCopies = 2;
constexpr int SharingRounds = 40;
constexpr int SharingChanges = 5;  // saves each copy makes in a round, each of a line of its own

// The name of the line that copy `copy` adds at its `change`th save of round `round`.
std::string SharingKey(int copy, int round, int change) {
    return "copy" + std::to_string(copy) + ".r" + std::to_string(round) + "." + std::to_string(change);
}

}  // namespace settingssharing

using namespace settingssharing;

TEST(SettingsSharing, TwoCopiesSavingDifferentLinesAtOnceLoseNoChangeInFortyRounds) {
    WorkFolder folder;
    const std::string path = folder.SettingsPath();
    {
        Settings first(path, "settings");
        ASSERT_TRUE(first.Set("sound", "on"));
        ASSERT_TRUE(first.Save());
    }
    int roundsLosing = 0;
    std::string firstLoss;
    for (int round = 0; round < SharingRounds; ++round) {
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> copies;
        for (int copy = 0; copy < SharingCopies; ++copy) {
            const pid_t child = childprocess::Fork(
                [&, copy] {
                    close(start[1]);
                    Settings settings(path, "settings");  // each copy read the file at its start
                    settings.Load();
                    char go = 0;
                    if (read(start[0], &go, 1) != 0)
                        return 3;
                    for (int change = 0; change < SharingChanges; ++change) {
                        if (!settings.Set(SharingKey(copy, round, change), "on") || !settings.Save())
                            return 4;
                    }
                    return 0;
                },
                60);
            ASSERT_GE(child, 0);
            copies.push_back(child);
        }
        close(start[0]);
        close(start[1]);  // both copies go
        for (const pid_t child : copies) {
            const childprocess::Outcome ended = childprocess::WaitFor(child, -1);
            EXPECT_TRUE(ended.exited && ended.status == 0)
                << "a copy ended with " << (ended.exited ? "status " : "signal ") << ended.status;
        }

        Settings reader(path);
        ASSERT_EQ(reader.Load(), Settings::FileState::Read) << folder.ReadFile("config/trundlebeak/settings");
        bool lost = false;
        for (int copy = 0; copy < SharingCopies; ++copy)
            for (int change = 0; change < SharingChanges; ++change)
                if (reader.Get(SharingKey(copy, round, change), "") != "on") {
                    if (firstLoss.empty())
                        firstLoss = SharingKey(copy, round, change);
                    lost = true;
                }
        EXPECT_EQ(reader.Get("sound", ""), "on");
        roundsLosing += lost ? 1 : 0;
    }
    EXPECT_EQ(roundsLosing, 0) << roundsLosing << " of " << SharingRounds << " rounds lost a change (first: " << firstLoss
                               << ")";
}

TEST(SettingsSharing, AChangeRewritesOnlyItsOwnLineAndLeavesAHandEditOfAnotherAsItIs) {
    WorkFolder folder;
    const std::string path = folder.SettingsPath();
    Settings game(path, "settings");
    ASSERT_TRUE(game.Set("music-volume", "4"));
    ASSERT_TRUE(game.Set("effects-volume", "4"));
    ASSERT_TRUE(game.Save());
    // The player edits the file by hand while the game runs.
    folder.WriteFile("config/trundlebeak/settings", "# settings\nmusic-volume=9\neffects-volume=4\n");
    ASSERT_TRUE(game.Set("effects-volume", "2"));
    ASSERT_TRUE(game.Save());
    EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), "# settings\nmusic-volume=9\neffects-volume=2\n");
}

// The options screen's volume rows each change one volume: the other volume's line, edited by
// hand while the game runs, stays as the player wrote it.
TEST(SettingsSharing, AVolumeChangeLeavesAHandEditOfTheOtherVolumeAsItIs) {
    struct Case {
        const char* name;
        int musicStep;
        int effectsStep;
        const char* expected;  // the file after the change
    };
    const Case cases[] = {
        {"effects changed, music edited by hand", 0, -1, "music-volume=3\neffects-volume=6\n"},
        {"music changed, effects edited by hand", -1, 0, "music-volume=6\neffects-volume=3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.WriteFile("settings", "music-volume=7\neffects-volume=7\n");
        BareGameEngine engine;
        SoundOutput output;
        PlayerChoices choices(engine, output, [] {});
        choices.UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
        ASSERT_EQ(choices.GetMusicVolume(), 7);
        // The player lowers the volume the game will not touch to 3 in an editor.
        folder.WriteFile("settings", c.musicStep == 0 ? "music-volume=3\neffects-volume=7\n"
                                                      : "music-volume=7\neffects-volume=3\n");
        choices.SetVolumes(choices.GetMusicVolume() + c.musicStep, choices.GetEffectsVolume() + c.effectsStep);
        EXPECT_EQ(folder.ReadFile("settings"), c.expected);
    }
}

// Full screen switched on while the player had edited the scale's line by hand: the scale's line
// stays as the player wrote it.
TEST(SettingsSharing, AFullScreenSwitchLeavesAHandEditOfTheScaleAsItIs) {
    WorkFolder folder;
    folder.WriteFile("settings", "scale=1\nfullscreen=off\n");
    BareGameEngine engine;
    SoundOutput output;
    PlayerChoices choices(engine, output, [] {});
    choices.UseSettings(std::make_unique<Settings>(folder.Path() + "/settings"));
    engine.AssumeDesktopSize(1920, 1200);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    choices.WindowOpened();
    folder.WriteFile("settings", "scale=1.5\nfullscreen=off\n");
    choices.SwitchFullScreen();
    ASSERT_TRUE(engine.IsFullScreen());
    EXPECT_EQ(folder.ReadFile("settings"), "scale=1.5\nfullscreen=on\n");
    engine.Shutdown();
}
