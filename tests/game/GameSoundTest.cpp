// What the game makes heard across its screens: the clicks and the music of every change of state
// (a recorder in place of the player), the s key, its mark and the settings file, real audio on
// SDL's disk driver, and the program's --mute.
#include "SoundTestSupport.h"
#include "game/GameSettings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace soundtest;

namespace {

// Where the sound-off mark goes: the top-right corner.
const InclusiveBox MarkBox{450 - SoundOffMark::Inset - SoundOffMark::Size, SoundOffMark::Inset,
                           450 - SoundOffMark::Inset - 1, SoundOffMark::Inset + SoundOffMark::Size - 1};

}  // namespace

// Every state change from a key clicks; the music follows the states, held while paused; q and
// keys that change nothing are silent; s mutes and unmutes in the menu and while paused.
TEST(GameSound, KeysClickOnEveryStateChangeAndTheMusicFollowsTheStates) {
    WorkFolder folder;
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    const auto log = Listen(game);
    game.Steps(3);
    game.Press(Key::H);
    game.Steps(3);
    game.Press(Key::M);
    game.Press(Key::P);  // nothing to pause in the menu
    game.Press(Key::S);
    game.Press(Key::S);
    game.Press(Enter);
    game.Steps(2);
    game.Press(Key::P);
    game.Steps(5);       // paused: the clock stands still
    game.Press(Key::S);
    game.Press(Key::S);
    game.Press(Key::P);
    game.Steps(5);       // the hero landed at 60 and stands 50 ms: its first jump starts at 120
    game.Press(Key::P);
    game.Press(Key::M);
    game.Press(Key::H);
    game.Press(Key::Q);

    const std::vector<Heard> expected = {
        {0, "sound on"}, {0, "music-calm"},         // the output is told the choice and the menu's music
        {30, "music-calm"}, {30, "click"},          // h: the table
        {60, "music-calm"}, {60, "click"},          // m: the menu
        {60, "mute"}, {60, "sound on"},             // s, s
        {60, "music-play"}, {60, "click"},          // Enter: play
        {80, "hold"}, {80, "click"},                // p: pause
        {80, "mute"}, {80, "sound on"},             // s, s while paused
        {80, "go on"}, {80, "click"},               // p: resume
        {120, "jump"},
        {130, "hold"}, {130, "click"},              // p
        {130, "music-calm"}, {130, "click"},        // m: the menu, the game lost
        {130, "music-calm"}, {130, "click"},        // h: the table; q then quits without a sound
    };
    EXPECT_EQ(log->heard, expected);
    EXPECT_EQ(game.exitCode, 0);
    game.Shutdown();
}

// s writes the choice into the settings file, a later game starts with it, and a mute for one run
// (the program's --mute) leaves the file alone.
TEST(GameSound, TheSKeysChoiceIsRememberedAndAMuteForOneRunIsNot) {
    WorkFolder folder;
    ASSERT_EQ(GameSettings::DefaultPath(), folder.SettingsPath());
    {
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Choices().UseSettings(GameSettings::Make());
        EXPECT_FALSE(game.Choices().IsMuted()) << "no file: sound on";
        game.Press(Key::S);
        EXPECT_TRUE(game.Choices().IsMuted());
        EXPECT_NE(folder.ReadFile("config/trundlebeak/settings").find("\nsound=off\n"), std::string::npos);
        game.Shutdown();
    }
    {
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Choices().UseSettings(GameSettings::Make());
        const auto log = Listen(game);
        EXPECT_TRUE(game.Choices().IsMuted());
        ASSERT_FALSE(log->heard.empty());
        EXPECT_EQ(log->heard.front().what, "mute") << "the output is muted before it plays anything";
        game.Press(Key::S);
        EXPECT_FALSE(game.Choices().IsMuted());
        EXPECT_NE(folder.ReadFile("config/trundlebeak/settings").find("\nsound=on\n"), std::string::npos);
        game.Shutdown();
    }
    const std::string before = folder.ReadFile("config/trundlebeak/settings");
    {
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.Choices().UseSettings(GameSettings::Make());
        game.Choices().SetMuted(true);
        EXPECT_TRUE(game.Choices().IsMuted());
        game.Steps(5);
        game.Shutdown();
    }
    EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), before);
}

// The real player on SDL's disk driver: the stream is silent until the hero's first jump and
// carries the jump after it; muted, the next jump is not heard.
TEST(GameSound, OnTheDiskDriverAJumpIsHeardAndAMutedJumpIsNot) {
    WorkFolder folder;
    folder.CopyAllAssets();
    // Only the jump, so that anything heard is the jump.
    std::filesystem::remove_all(folder.Path() + "/assets/sounds");
    folder.CopySounds({"jump.ogg"});
    DiskAudio disk(folder.Path() + "/out.raw");
    const size_t second = DiskAudio::BytesPerSecond;

    testing::internal::CaptureStderr();
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.OpenSound();
    game.Press(Enter);
    game.Steps(5);  // the hero landed at 0 and stands until its first jump, due in the next step
    ASSERT_EQ(game.Hero()->GetMotion(), HeroMotion::Standing);
    ASSERT_TRUE(disk.WaitForSize(second / 5));
    const size_t beforeJump = disk.Size();
    game.StepOnce();
    ASSERT_EQ(game.Hero()->GetJumpStartTime(), game.GetClock()) << "the jump began in this step";
    ASSERT_TRUE(disk.WaitForSize(beforeJump + second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(0, beforeJump)), 0) << "nothing before the jump";
    EXPECT_GT(DiskAudio::Peak(disk.Samples(beforeJump, beforeJump + second)), 3000) << "the jump";

    game.Press(Key::S);
    int steps = 0;
    for (; steps < 1000 && game.Hero()->GetJumpStartTime() != game.GetClock(); ++steps)
        game.StepOnce();
    ASSERT_LT(steps, 1000) << "the hero should jump again";
    const size_t mutedJump = disk.Size();
    ASSERT_TRUE(disk.WaitForSize(mutedJump + second));
    EXPECT_EQ(DiskAudio::Peak(disk.Samples(mutedJump, mutedJump + second)), 0) << "the muted jump";
    game.Shutdown();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("music-play.ogg"), std::string::npos) << "the missing files are named";
}

// The program itself, on the dummy video driver and the disk audio driver, stopped once a second
// of its sound has been written: the menu's music is heard unless --mute or the settings file
// says otherwise, and --mute never writes the settings file.
TEST(GameSound, TheProgramIsHeardUnlessMutedByOptionOrSettings) {
    struct Case {
        const char* name;
        bool muteOption;
        const char* settings;  // the settings file before; null: none
        bool heard;
    };
    const Case cases[] = {
        {"nothing said", false, nullptr, true},
        {"--mute", true, nullptr, false},
        {"the settings say sound=off", false, "sound=off\n", false},
        {"--mute over settings saying sound=on", true, "sound=on\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.CopyAllAssets();
        if (c.settings != nullptr)
            folder.WriteFile("config/trundlebeak/settings", c.settings);
        DiskAudio disk(folder.Path() + "/out.raw");
        std::vector<std::string> command{TRUNDLE_PROGRAM};
        if (c.muteOption)
            command.push_back("--mute");
        const pid_t child = childprocess::Start(
            {command, "", {"SDL_VIDEODRIVER=dummy"}, "program-output.txt", "program-errors.txt"});
        ASSERT_GE(child, 0);
        ProgramGuard guard{child};
        size_t written = DiskAudio::BytesPerSecond + DiskAudio::BytesPerSecond / 2;
        bool wrote = disk.WaitForSize(written);
        int peak = wrote ? DiskAudio::Peak(disk.Samples(DiskAudio::BytesPerSecond / 2, written)) : 0;
        // The driver writes the stream about 4.6 times faster than real time, so that its first
        // second and a half takes a third of a second: a busy machine may not have started the
        // menu's music by then. The program to be heard is listened to a second of stream at a
        // time, for up to 30 s of it.
        while (c.heard && wrote && peak <= 1000 && written < 30 * DiskAudio::BytesPerSecond) {
            wrote = disk.WaitForSize(written + DiskAudio::BytesPerSecond);
            peak = std::max(peak, DiskAudio::Peak(disk.Samples(written, written + DiskAudio::BytesPerSecond)));
            written += DiskAudio::BytesPerSecond;
        }
        kill(child, SIGTERM);  // SDL turns it into a quit request: the program ends normally
        const childprocess::Outcome ended = childprocess::WaitFor(child, 10000);
        ASSERT_TRUE(wrote) << folder.ReadFile("program-errors.txt");
        EXPECT_TRUE(ended.exited && ended.status == 0) << "status " << ended.status;
        if (c.heard)
            EXPECT_GT(peak, 1000);
        else
            EXPECT_EQ(peak, 0);
        if (c.settings != nullptr)
            EXPECT_EQ(folder.ReadFile("config/trundlebeak/settings"), c.settings);
        else
            EXPECT_FALSE(folder.Exists("config")) << "nothing written without the s key";
    }
}

// Muted, a small mark sits in the top-right corner of the menu and of the status bar (paused
// too); with sound on nothing of it is drawn, and the rest of the window never changes.
TEST(Watching, TheSoundOffMarkShowsInTheMenuAndTheStatusBarOnlyWhileMuted) {
    WorkFolder folder;
    folder.CopyAllAssets();
    struct Case {
        const char* name;
        GameState state;
    };
    const Case cases[] = {{"menu", Menu}, {"play", Playing}, {"paused", Paused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        if (c.state != Menu)
            game.ChangeState(Playing);
        if (c.state == Paused)
            game.Press(Key::P);
        ASSERT_EQ(game.GetState(), c.state);
        game.Render();
        const std::vector<uint32_t> soundOn = harness::Pixels(game);
        game.Press(Key::S);
        ASSERT_TRUE(game.Choices().IsMuted());
        game.Render();
        const Difference muted = Compare(soundOn, harness::Pixels(game), MarkBox, 450);
        EXPECT_EQ(muted.outside, 0);
        EXPECT_GT(muted.inside, 100) << "the mark is drawn";
        game.Press(Key::S);
        game.Render();
        EXPECT_TRUE(harness::Pixels(game) == soundOn) << "sound on again: the mark is gone";
        game.Shutdown();
    }
    // A game started while muted has the mark from its first frame; the table and the game-over
    // screen never show it.
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Choices().SetMuted(true);
    game.ChangeState(Playing);
    game.Render();
    EXPECT_TRUE(game.Dashboard()->IsSoundOffShown());
    for (const GameState other : {HighScores, GameOver}) {
        game.ChangeState(other);
        game.Render();
        const std::vector<uint32_t> muted = harness::Pixels(game);
        game.Choices().SetMuted(false);
        game.Render();
        EXPECT_TRUE(harness::Pixels(game) == muted) << static_cast<int>(other);
        game.Choices().SetMuted(true);
    }
    game.Shutdown();
}
