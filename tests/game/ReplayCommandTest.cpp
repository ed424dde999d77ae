// The command-line player: the committed replays of real games play back to their scores (the
// regression test of the whole game), and what cannot be played, or plays differently, says so.
//
// The committed replays (fixtures/replays/) are games of the scripted climber through the real
// main loop, kept by the game itself when their scores were entered. To record them again after a
// deliberate change of the play, run this test with TRUNDLE_RECORD_REPLAYS set to any value.
#include "ReplayTestSupport.h"
#include "scores/ReplayFolder.h"
#include "game/GameFiles.h"
#include "game/Replay.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/XvfbDisplay.h"

#include <SDL_image.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace replaytest;
namespace fs = std::filesystem;

namespace {

const std::string FixtureFolder = std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays";

// One committed game: its file, how it was played, and what it must reach.
struct CommittedGame {
    const char* file;
    unsigned seed;
    bool superJumps;   // the climber holds space (armed from level 5)
    int pauseAtScore;  // pauses once there, -1 never
    int giveUpAtScore; // lets the hero fall from there, -1 never
    bool bees;         // a bee flies in it
    bool superJump;    // a super jump is armed in it
};

const CommittedGame Fixtures[] = {
    {"bees.replay", 9u, false, 300, -1, true, false},
    {"super-jumps.replay", 3u, true, -1, -1, true, true},
    {"short.replay", 4u, false, 20, 60, false, false},
};

// Plays the fixture's game through the real loop, enters its score and copies the replay the
// game kept into the fixture folder.
void Record(const CommittedGame& fixture) {
    WorkFolder folder;
    folder.CopyAllAssets();
    ScriptedGame game(fixture.seed);
    game.passLimit = 60000;
    ASSERT_EQ(game.StartHeadless(), 0);
    Climber climber;
    climber.superJumps = fixture.superJumps;
    climber.pauseAtScore = fixture.pauseAtScore;
    climber.giveUpAtScore = fixture.giveUpAtScore;
    int lostAt = -1;
    game.script = [&](ScriptedGame& g, int pass) {
        if (pass == 3)
            PushTap(Enter);
        climber.Play(g);
        if (g.GetState() == GameOver && lostAt < 0) {
            Climber::ReleaseAll(g);
            lostAt = pass;
        }
        if (lostAt >= 0 && pass == lostAt + 3)
            PushTap(Key::H);
        if (lostAt >= 0 && pass == lostAt + 6)
            PushTap(Key::Q);
    };
    EXPECT_EQ(game.RunScript(), 0);
    ASSERT_FALSE(game.hitLimit);
    game.Shutdown();
    const std::vector<ReplayFolder::Stored> kept = ReplayFolder(GameFiles::WorkingFolder().Replays()).List();
    ASSERT_EQ(kept.size(), 1u);
    fs::create_directories(FixtureFolder);
    fs::copy_file(kept[0].path, FixtureFolder + "/" + fixture.file, fs::copy_options::overwrite_existing);
}

// What playing a replay back in the game shows on the way.
struct Seen {
    bool bee = false;
    bool superJump = false;
    ReplayPlayer::Outcome outcome;
};

Seen WatchInGame(const Replay& replay) {
    Seen seen;
    TestGame game;
    EXPECT_EQ(game.StartHeadless(), 0);
    game.WatchReplay(replay, ReplayPlayer::AtEnd::Quit);
    for (int i = 0; i < Replay::MaxGameTime / Replay::StepMs && game.IsWatching(); ++i) {
        game.StepOnce();
        game.Render();  // as every pass of the loop does: the last frame is compared
        if (game.GetState() == Playing) {
            for (int b = 0; b < BeeCount; ++b)
                seen.bee = seen.bee || game.Bee(b)->IsActive();
            seen.superJump = seen.superJump || game.Hero()->IsSuperJumpArmed();
        }
    }
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.exitCode, 0);
    if (game.GetReplayOutcome())
        seen.outcome = *game.GetReplayOutcome();
    game.Shutdown();
    return seen;
}

std::string FixtureText(const char* file) {
    return support::ReadAll(FixtureFolder + "/" + file);
}

}  // namespace

// The regression test of the whole game: each committed game, played by the real program
// headless, ends as it ended when it was played, and reaches what it was kept for.
TEST(CommittedReplays, PlayBackToTheirScoresInTheRealProgramAndReachWhatTheyWereKeptFor) {
    if (std::getenv("TRUNDLE_RECORD_REPLAYS") != nullptr)
        for (const CommittedGame& fixture : Fixtures)
            Record(fixture);

    WorkFolder folder;
    folder.CopyAllAssets();
    for (const CommittedGame& fixture : Fixtures) {
        SCOPED_TRACE(fixture.file);
        const std::string path = FixtureFolder + "/" + fixture.file;
        Replay replay;
        std::string message;
        ASSERT_EQ(Replay::Load(path, replay, message), Replay::Refusal::None) << message;

        const ProgramRun run = RunProgram({"--replay", path, "--headless", "--data-dir", folder.Path() + "/assets"},
                                          folder.Path());
        EXPECT_EQ(run.status, 0) << run.err;
        // Standard output holds the outcome's three lines alone, for scripts to read; what the
        // game says while it loads is on standard error, with no complaint among it.
        EXPECT_TRUE(std::regex_match(run.out, std::regex("score -?[0-9]+\nlevel [0-9]+\nframe [0-9a-f]{16}\n")))
            << run.out;
        EXPECT_EQ(run.err.find("trundlebeak: "), std::string::npos) << run.err;
        EXPECT_EQ(ValueOf(run.out, "score"), std::to_string(replay.score));
        EXPECT_EQ(ValueOf(run.out, "level"), std::to_string(replay.level));
        EXPECT_EQ(ValueOf(run.out, "frame").size(), 16u) << run.out;

        const Seen seen = WatchInGame(replay);
        EXPECT_EQ(seen.outcome.verdict, ReplayPlayer::Outcome::Verdict::Matched) << seen.outcome.reason;
        EXPECT_EQ(seen.outcome.score, replay.score);
        char lastFrame[17] = "";
        EXPECT_EQ(ValueOf(run.out, "frame"), FrameChecksum::Format(seen.outcome.lastFrame, lastFrame))
            << "the program and the game show another last frame";
        EXPECT_EQ(seen.bee, fixture.bees);
        EXPECT_EQ(seen.superJump, fixture.superJump);
    }
}

// Every file it cannot play is refused at once with the reason on standard error and status 2;
// a game that plays differently from its file (another score, another seed) is told with status 1.
TEST(ReplayCommand, RefusesWhatItCannotPlayAndTellsAGameThatPlaysDifferently) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const std::string good = FixtureText("short.replay");
    ASSERT_FALSE(good.empty());
    Replay replay;
    std::string message;
    ASSERT_EQ(Replay::Parse(good, replay, message), Replay::Refusal::None) << message;

    Replay otherScore = replay;
    otherScore.score += 1;
    Replay otherSeed = replay;
    otherSeed.seed += 1;
    folder.WriteFile("damaged.replay", "trund\n120\n");
    folder.WriteFile("truncated.replay", good.substr(0, good.size() / 2));
    folder.WriteFile("newer.replay", "trundlebeak replay\nversion 2\nwhatever comes in version 2\n");
    folder.WriteFile("huge.replay", good);
    ASSERT_EQ(truncate((folder.Path() + "/huge.replay").c_str(), 1L << 30), 0);
    folder.WriteFile("other-score.replay", otherScore.Text());
    folder.WriteFile("other-seed.replay", otherSeed.Text());
    struct Case {
        const char* file;
        int status;
        std::string err;  // the start of standard error after "trundlebeak: FILE: "
    };
    const Case cases[] = {
        {"missing.replay", 2, "cannot be read: No such file or directory\n"},
        {"damaged.replay", 2, "not a replay file (its first line is not 'trundlebeak replay')\n"},
        {"truncated.replay", 2, ""},
        {"newer.replay", 2, "written in replay format 2, newer than this game reads (1)\n"},
        {"huge.replay", 2, "larger than a replay may be (4194304 bytes)\n"},
        {"other-score.replay", 1, "played differently: " + std::to_string(replay.score) + " points, not " +
                                      std::to_string(otherScore.score)},
        {"other-seed.replay", 1, "played differently: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ProgramRun run = RunProgram({"--replay", c.file, "--headless", "--data-dir", folder.Path() + "/assets"},
                                          folder.Path());
        EXPECT_EQ(run.status, c.status);
        const std::string prefix = std::string("trundlebeak: ") + c.file + ": ";
        // The one line that tells, after what the game said while it loaded.
        const size_t at = run.err.find(prefix);
        const std::string told = at == std::string::npos ? run.err : run.err.substr(at);
        EXPECT_EQ(told.substr(0, prefix.size() + c.err.size()), prefix + c.err) << run.err;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find("trundlebeak: "), at) << run.err;
        EXPECT_EQ(ValueOf(run.out, "score").empty(), c.status == 2) << run.out;
    }
    // The played-differently line names both builds.
    const ProgramRun run = RunProgram({"--replay", "other-score.replay", "--headless", "--data-dir",
                                       folder.Path() + "/assets"},
                                      folder.Path());
    EXPECT_NE(run.err.find("(recorded by El Trundlebeak " + replay.gameVersion + ", played by " +
                           Replay::BuildVersion() + ")"),
              std::string::npos)
        << run.err;
    // No file was written anywhere in the folder but the program's output.
    EXPECT_FALSE(folder.Exists("assets/high_scores.txt"));
    EXPECT_FALSE(folder.Exists("assets/replays"));
}

// Headless, the steps are played without drawing and only the last ones are drawn: the last
// frame is still the one a playback that draws every step ends on, whether the game ends where
// it was recorded to, sooner, or is still going at its recorded end.
TEST(ReplayCommand, HeadlessShowsTheLastFrameOfAPlaybackThatDrawsEveryStep) {
    WorkFolder folder;
    folder.CopyAllAssets();
    Replay recorded;
    std::string message;
    ASSERT_EQ(Replay::Parse(FixtureText("short.replay"), recorded, message), Replay::Refusal::None) << message;
    Replay otherSeed = recorded;  // another game altogether
    otherSeed.seed += 1;
    Replay otherScore = recorded;  // lost in the recorded step, with other points
    otherScore.score += 1;
    Replay endsLater = recorded;  // lost sooner than its recorded end
    endsLater.endClock += 60000;
    Replay cutShort = recorded;  // still going at its recorded end
    cutShort.endClock = recorded.startClock + (recorded.endClock - recorded.startClock) / 2;
    cutShort.events.clear();
    for (const Replay::Event& event : recorded.events)
        if (event.clock <= cutShort.endClock)
            cutShort.events.push_back(event);
    struct Case {
        const char* file;
        const Replay& replay;
    };
    const Case cases[] = {
        {"recorded.replay", recorded},
        {"other-seed.replay", otherSeed},
        {"other-score.replay", otherScore},
        {"ends-later.replay", endsLater},
        {"cut-short.replay", cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.WriteFile(c.file, c.replay.Text());
        const ProgramRun run = RunProgram({"--replay", c.file, "--headless", "--data-dir", folder.Path() + "/assets"},
                                          folder.Path());
        ASSERT_NE(run.status, 2) << run.err;
        const Seen seen = WatchInGame(c.replay);
        char lastFrame[17] = "";
        EXPECT_EQ(ValueOf(run.out, "frame"), FrameChecksum::Format(seen.outcome.lastFrame, lastFrame));
        EXPECT_EQ(ValueOf(run.out, "score"), std::to_string(seen.outcome.score));
        EXPECT_EQ(run.status, seen.outcome.verdict == ReplayPlayer::Outcome::Verdict::Matched ? 0 : 1) << run.err;
    }
}

// A file of a hundred bytes that claims the longest game a replay may hold (two hours, no key
// ever pressed, on a play field where the hero bounces on for ever) plays headless through all
// of its steps to its recorded end.
TEST(ReplayCommand, TheLongestGameAReplayMayClaimPlaysHeadlessToItsEnd) {
    WorkFolder folder;
    folder.CopyAllAssets();
    const std::string longest = "trundlebeak replay\nversion 1\nseed 2\nstart 0\nend " +
                                std::to_string(Replay::MaxGameTime) + "\nname x\nscore 0\nlevel 1\nevents 0\n";
    folder.WriteFile("longest.replay", longest);
    Replay replay;
    std::string message;
    ASSERT_EQ(Replay::Parse(longest, replay, message), Replay::Refusal::None) << message;
    // Bounded only against a program that never ends.
    const ProgramRun run = RunProgram({"--replay", "longest.replay", "--headless", "--data-dir",
                                       folder.Path() + "/assets"},
                                      folder.Path(), 1800);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("played differently: not lost at its recorded end"), std::string::npos) << run.err;
    EXPECT_FALSE(ValueOf(run.out, "score").empty()) << run.out;
    EXPECT_EQ(ValueOf(run.out, "frame").size(), 16u) << run.out;
}

// In a real window the replay plays at the game's speed with the status bar shown; Esc stops it
// (status 3); left alone it plays to its end and tells its score (status 0).
TEST(ReplayCommand, PlaysAReplayInAWindowUntilItEndsOrIsStopped) {
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    WorkFolder folder;
    folder.CopyAllAssets();
    const std::string replay = FixtureFolder + "/short.replay";
    const std::vector<std::string> command{TRUNDLE_PROGRAM, "--replay", replay, "--data-dir",
                                           folder.Path() + "/assets"};
    const std::vector<std::string> environment{"TRUNDLEBEAK_DATA_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"};
    // The one stopped by Esc is the longest game a replay may hold (no key pressed, the hero
    // bouncing on): it cannot end by itself before the key comes, however slowly a busy machine
    // takes the screenshots and starts xdotool, while the game plays on in real time.
    folder.WriteFile("endless.replay", "trundlebeak replay\nversion 1\nseed 2\nstart 0\nend " +
                                           std::to_string(Replay::MaxGameTime) +
                                           "\nname x\nscore 0\nlevel 1\nevents 0\n");
    std::vector<std::string> stoppedCommand = command;
    stoppedCommand[2] = folder.Path() + "/endless.replay";

    {
        const pid_t pid = display.Launch(stoppedCommand, folder.Path(), folder.Path() + "/stopped.txt", environment);
        ASSERT_GT(pid, 0);
        ProgramGuard guard{pid};
        const std::string window = display.WaitForWindow("El Trundlebeak", 20000);
        ASSERT_FALSE(window.empty()) << support::ReadAll(folder.Path() + "/stopped.txt");
        // The status bar of a game in play across the window's top.
        const std::string shot = folder.Path() + "/shot.png";
        const bool barShown = XvfbDisplay::Poll([&] {
            if (!display.Screenshot(shot))
                return false;
            SDL_Surface* picture = IMG_Load(shot.c_str());
            const bool shown = picture != nullptr && PicturePixel(picture, 440, 2) == InGameDashboard::BarColour &&
                               PicturePixel(picture, 2, 30) == InGameDashboard::BarColour;
            if (picture != nullptr)
                SDL_FreeSurface(picture);
            return shown;
        }, 20000);
        EXPECT_TRUE(barShown);
        display.Keys(window, "Escape");
        const int status = XvfbDisplay::WaitForExit(pid, 20000);
        EXPECT_EQ(status, 3) << support::ReadAll(folder.Path() + "/stopped.txt");
        EXPECT_NE(support::ReadAll(folder.Path() + "/stopped.txt").find("endless.replay: stopped before its end\n"),
                  std::string::npos);
    }
    {
        const pid_t pid = display.Launch(command, folder.Path(), folder.Path() + "/played.txt", environment);
        ASSERT_GT(pid, 0);
        ProgramGuard guard{pid};
        const int status = XvfbDisplay::WaitForExit(pid, 120000);
        Replay kept;
        std::string message;
        ASSERT_EQ(Replay::Load(replay, kept, message), Replay::Refusal::None);
        const std::string output = support::ReadAll(folder.Path() + "/played.txt");
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(ValueOf(output, "score"), std::to_string(kept.score)) << output;
    }
}
