// Replays in the game: a game recorded through the real loop is kept with its score and plays back
// frame for frame; the table marks and plays the rows that have one; replays that fall out go.
#include "ReplayTestSupport.h"
#include "scores/ReplayFolder.h"
#include "game/GameFiles.h"
#include "game/Replay.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using namespace replaytest;
namespace fs = std::filesystem;

namespace {

const std::string ReplaysFolder = "assets/replays";

// The replay files of the working folder's table, by file name.
std::vector<std::string> KeptReplays() {
    return support::NamesIn(ReplaysFolder);
}

// A replay of `name` and `score` that is well formed (its game is not really that one: played
// back, it ends otherwise), kept as the game keeps one.
std::string KeepMadeUpReplay(const std::string& name, int score, unsigned seed) {
    Replay replay;
    replay.gameVersion = Replay::BuildVersion();
    replay.seed = seed;
    replay.startClock = 1000;
    replay.endClock = 1000 + 100 * Replay::StepMs;
    replay.name = name;
    replay.score = score;
    replay.events = {{1010, Replay::Action::Press, Replay::Input::Left},
                     {1200, Replay::Action::Release, Replay::Input::Left}};
    const ReplayFolder folder(GameFiles::WorkingFolder().Replays());
    const ReplayFolder::Saved saved =
        folder.Save(name, score, ReplayFolder::Moment::Now(), replay.Text());
    EXPECT_TRUE(saved.saved) << name;
    return saved.path;
}

// The window's pixels, row after row.
int MarkerPixels(const TestGame& game, int row) {
    const SDL_Rect box = game.Board()->MarkerBox(row);
    return harness::CountColour(game, LeaderBoard::MarkerColour, box.x, box.y, box.x + box.w, box.y + box.h);
}

// The notice line under the table.
int NoticePixels(const TestGame& game) {
    return harness::CountColour(game, LeaderBoard::NoticeColour, 0, game.screenHeight - 30, game.screenWidth,
                                game.screenHeight);
}

// The key that plays back row `row` (0 is the first): 1 to 9, then 0.
int KeyOfRow(int row) {
    return Key::ForCharacter(static_cast<char>(row == 9 ? '0' : '1' + row));
}

}  // namespace

// Recorded through the real main loop (keys from SDL's queue, a pause in the middle), kept when
// the score is entered, then played back from the table through the same loop: every step shows
// the very frame it showed when it was played, the game ends in the same step with the same
// score and level, and the real program plays the kept file to the same end headless.
TEST(Replays, AGameKeptWithItsScorePlaysBackFrameForFrameAndHeadless) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("assets/high_scores.txt", "ann\n900\nbob\n40\n");
    ScriptedGame game(3u);  // a seed whose climb reaches the bees and the super jump
    game.passLimit = 40000;
    ASSERT_EQ(game.StartHeadless(), 0);
    // The playback's label is drawn over its frames (Watching tests it): without it, they are
    // the game's own.
    game.ShowPlaybackLabels(false);

    enum Phase { Menu1, Climb, Lost, Table, Watch, Back, Done };
    Phase phase = Menu1;
    int phaseStart = 0;
    Climber climber;
    climber.pauseAtScore = 150;
    FramesByStep played;
    FramesByStep watched;
    int finalScore = -1;
    int finalLevel = -1;
    bool sawBee = false;
    bool sawSuperJump = false;
    game.script = [&](ScriptedGame& g, int pass) {
        const int t = pass - phaseStart;
        auto next = [&](Phase p) {
            phase = p;
            phaseStart = pass;
        };
        switch (phase) {
        case Menu1:
            if (t == 3) {
                PushTap(Enter);
                next(Climb);
            }
            break;
        case Climb:
            played.Look(g);
            if (g.GetState() == Playing) {
                for (int i = 0; i < BeeCount; ++i)
                    sawBee = sawBee || g.Bee(i)->IsActive();
                sawSuperJump = sawSuperJump || g.Hero()->IsSuperJumpArmed();
            }
            climber.Play(g);
            if (g.GetState() == GameOver) {
                Climber::ReleaseAll(g);
                finalScore = g.GetScore();
                finalLevel = g.GetLevel();
                next(Lost);
            }
            break;
        case Lost:
            if (t == 3) {
                PushTap(Key::H);  // enters the score and shows the table
                // Played back, the game must take the replay's seed, not a new one.
                g.SetSeedSource([] { return 777u; });
                next(Table);
            }
            break;
        case Table:
            if (t == 3) {
                int row = -1;
                for (int i = 0; i < LeaderBoard::EntryCount && row < 0; ++i)
                    if (g.Board()->GetEntry(i).GetScore() == finalScore &&
                        std::string(g.Board()->GetEntry(i).GetName()) == "trund")
                        row = i;
                EXPECT_GE(row, 0) << "the score is not in the table";
                EXPECT_TRUE(row >= 0 && g.Board()->HasReplay(row));
                PushTap(KeyOfRow(row));
                next(Watch);
            }
            break;
        case Watch:
            watched.Look(g);
            if (pass > phaseStart + 1 && !g.IsWatching())
                next(Back);
            break;
        case Back:
            if (t == 3) {
                PushTap(Key::Q);
                next(Done);
            }
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(game.RunScript(), 0);
    EXPECT_FALSE(game.hitLimit);
    EXPECT_EQ(phase, Done);
    EXPECT_EQ(game.GetState(), HighScores);
    game.Shutdown();

    // The game went where it should for the comparison to mean something.
    EXPECT_TRUE(sawBee);
    EXPECT_TRUE(sawSuperJump);
    ASSERT_GT(finalScore, 0);
    ASSERT_GT(played.frames.size(), 1000u);

    // The playback stays in play through the step that loses its game, and holds the frame
    // before it there; the game itself went to its game-over screen in that step.
    ASSERT_GE(watched.frames.size(), 2u);
    const auto held = std::prev(watched.frames.end());
    EXPECT_EQ(held->first, played.frames.rbegin()->first + Replay::StepMs);
    EXPECT_EQ(held->second, std::prev(held)->second);
    watched.frames.erase(held);
    EXPECT_TRUE(watched.frames == played.frames) << "played " << played.frames.size() << " steps, watched "
                                                 << watched.frames.size();
    ASSERT_TRUE(game.GetReplayOutcome().has_value());
    const ReplayPlayer::Outcome& outcome = *game.GetReplayOutcome();
    EXPECT_EQ(outcome.verdict, ReplayPlayer::Outcome::Verdict::Matched) << outcome.reason;
    EXPECT_EQ(outcome.score, finalScore);
    EXPECT_EQ(outcome.level, finalLevel);
    EXPECT_EQ(outcome.lastFrame, played.frames.rbegin()->second);

    const std::vector<std::string> kept = KeptReplays();
    ASSERT_EQ(kept.size(), 1u);
    Replay replay;
    std::string message;
    ASSERT_EQ(Replay::Load(ReplaysFolder + "/" + kept[0], replay, message), Replay::Refusal::None) << message;
    EXPECT_EQ(replay.seed, 3u);
    EXPECT_EQ(replay.name, "trund");
    EXPECT_EQ(replay.score, finalScore);
    EXPECT_EQ(replay.level, finalLevel);
    EXPECT_EQ(replay.endClock, played.frames.rbegin()->first + Replay::StepMs);
    int pauses = 0;
    for (const Replay::Event& event : replay.events)
        pauses += event.action == Replay::Action::Pause ? 1 : 0;
    EXPECT_EQ(pauses, 1);
    // The score file is as it would be without replays.
    EXPECT_NE(folder.ReadFile("assets/high_scores.txt").find("trund\n" + std::to_string(finalScore) + "\n"),
              std::string::npos);

    const ProgramRun run = RunProgram({"--replay", ReplaysFolder + "/" + kept[0], "--headless", "--data-dir",
                                       folder.Path() + "/assets"},
                                      folder.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ValueOf(run.out, "score"), std::to_string(finalScore));
    EXPECT_EQ(ValueOf(run.out, "level"), std::to_string(finalLevel));
    char frame[17] = "";
    EXPECT_EQ(ValueOf(run.out, "frame"), FrameChecksum::Format(played.frames.rbegin()->second, frame));
}

// Rows 1, 2, 3 and 10 have a replay (that of row 2 damaged); the others none. The marked rows
// show a marker and nothing else moves; each key plays back its row's replay, or says why not,
// or does nothing for a row without one; m and Esc stop a playback, and one that ends otherwise
// than recorded says so under the table.
TEST(Replays, TheTableMarksTheRowsWithAReplayAndItsKeysPlayThemBack) {
    WorkFolder folder;
    folder.CopyAllAssets();
    std::string table;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        table += "r" + std::to_string(i + 1) + "\n" + std::to_string(1000 - 100 * i) + "\n";
    folder.WriteFile("assets/high_scores.txt", table);
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);

    // The table without any replay, to compare with.
    game.ChangeState(HighScores);
    game.Render();
    const std::vector<uint32_t> plain = harness::Pixels(game);

    KeepMadeUpReplay("r1", 1000, 11u);
    const std::string damaged = KeepMadeUpReplay("r2", 900, 12u);
    KeepMadeUpReplay("r3", 800, 13u);
    KeepMadeUpReplay("r10", 100, 14u);
    KeepMadeUpReplay("r4", 555, 15u);  // a score the table does not hold
    folder.WriteFile(damaged, "trundlebeak replay\nversion 1\nseed 1\n");

    game.ChangeState(HighScores);
    game.Render();
    const std::array<bool, LeaderBoard::EntryCount> marked{true, true, true, false, false,
                                                           false, false, false, false, true};
    for (int row = 0; row < LeaderBoard::EntryCount; ++row) {
        EXPECT_EQ(game.Board()->HasReplay(row), marked[row]) << "row " << row + 1;
        if (marked[row])
            EXPECT_GT(MarkerPixels(game, row), 30) << "row " << row + 1;
        else
            EXPECT_EQ(MarkerPixels(game, row), 0) << "row " << row + 1;
    }
    // Everything but the markers is as before.
    const std::vector<uint32_t> withMarkers = harness::Pixels(game);
    int changedElsewhere = 0;
    for (int y = 0; y < game.screenHeight; ++y) {
        for (int x = 0; x < game.screenWidth; ++x) {
            bool inMarker = false;
            for (int row = 0; row < LeaderBoard::EntryCount; ++row) {
                const SDL_Rect box = game.Board()->MarkerBox(row);
                inMarker = inMarker || (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h);
            }
            const size_t at = static_cast<size_t>(y * game.screenWidth + x);
            changedElsewhere += !inMarker && withMarkers[at] != plain[at] ? 1 : 0;
        }
    }
    EXPECT_EQ(changedElsewhere, 0);
    EXPECT_EQ(NoticePixels(game), 0);

    // Row 4 has no replay: nothing happens.
    game.Press(KeyOfRow(3));
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_FALSE(game.IsWatching());

    // Row 2's replay is damaged: it is not played, and the table says so.
    testing::internal::CaptureStdout();
    game.Press(KeyOfRow(1));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.Board()->GetNotice(), "Replay 2 cannot be played: it is damaged");
    EXPECT_NE(said.find("cannot be played: truncated"), std::string::npos) << said;
    game.Render();
    EXPECT_GT(NoticePixels(game), 20);

    // Row 3 plays back from its own clock; m stops it and the game's own clock goes on.
    const int clockBefore = game.GetClock();
    game.Press(KeyOfRow(2));
    EXPECT_TRUE(game.IsWatching());
    EXPECT_EQ(game.GetState(), Playing);
    game.Steps(5);
    EXPECT_EQ(game.GetClock(), 1000 + 5 * Replay::StepMs);
    game.Press(Key::M);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_EQ(game.GetClock(), clockBefore + 5 * Replay::StepMs);
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Stopped);
    EXPECT_EQ(game.Board()->GetNotice(), "");

    // Key 0 plays row 10; Esc stops it.
    game.Press(Key::Digit0);
    EXPECT_TRUE(game.IsWatching());
    game.StepOnce();
    game.Press(Key::Escape);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);

    // Row 1's replay holds another game than its score says: played to its end, it says so.
    game.Press(KeyOfRow(0));
    testing::internal::CaptureStdout();
    for (int i = 0; i < 10000 && game.IsWatching(); ++i)
        game.StepOnce();
    const std::string differed = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(game.IsWatching());
    EXPECT_EQ(game.GetState(), HighScores);
    EXPECT_EQ(game.GetReplayOutcome()->verdict, ReplayPlayer::Outcome::Verdict::Differed);
    EXPECT_EQ(game.Board()->GetNotice().rfind("Replay 1 played differently: ", 0), 0u) << game.Board()->GetNotice();
    EXPECT_NE(differed.find("Replay of row 1 played differently: "), std::string::npos) << differed;
    game.Render();
    EXPECT_GT(NoticePixels(game), 20);
    // Leaving the table takes the notice with it.
    game.Press(Key::M);
    game.Press(Key::H);
    EXPECT_EQ(game.Board()->GetNotice(), "");
    game.Shutdown();
}

// While a replay plays, the player's keys steer only the playback: the hero reads the recorded
// keys whatever is held, p pauses the playback (its clock stands), the right arrow held makes two
// steps a pass; afterwards the hero reads the keyboard again.
TEST(Replays, WhilePlayingBackThePlayersKeysSteerOnlyThePlayback) {
    WorkFolder folder;
    folder.CopyAllAssets();
    folder.WriteFile("assets/high_scores.txt", "trund\n0\n");
    TestGame game;
    ASSERT_EQ(game.StartHeadless(), 0);
    KeepMadeUpReplay("trund", 0, 5u);
    game.ChangeState(HighScores);
    ASSERT_TRUE(game.Board()->HasReplay(0));

    game.Press(KeyOfRow(0));
    ASSERT_TRUE(game.IsWatching());
    // The replay holds Left from 1010 to 1190; the player holds Right and Space meanwhile.
    game.Hold(Key::Right, false);
    game.Hold(Key::Space, true);
    game.Hold(Key::Left, false);
    game.StepOnce();
    EXPECT_EQ(game.GetClock(), 1010);
    EXPECT_EQ(game.IsKeyDown(Key::Left), 1);
    EXPECT_EQ(game.IsKeyDown(Key::Space), 0);

    game.Press(Key::P);
    EXPECT_EQ(game.GetState(), Paused);
    EXPECT_TRUE(game.Dashboard()->IsPaused());
    game.Steps(5);
    EXPECT_EQ(game.GetClock(), 1010);
    game.Press(Key::P);
    EXPECT_EQ(game.GetState(), Playing);
    EXPECT_FALSE(game.Dashboard()->IsPaused());

    game.Hold(Key::Right, true);
    game.StepOnce();
    EXPECT_EQ(game.GetClock(), 1030);
    EXPECT_EQ(game.IsKeyDown(Key::Right), 0);
    game.Hold(Key::Right, false);
    game.StepOnce();
    EXPECT_EQ(game.GetClock(), 1040);
    for (int i = 0; i < 20; ++i)
        game.StepOnce();
    EXPECT_EQ(game.IsKeyDown(Key::Left), 0);  // released at 1200 in the replay

    game.Press(Key::Escape);
    EXPECT_FALSE(game.IsWatching());
    EXPECT_EQ(game.IsKeyDown(Key::Space), 1);
    game.Shutdown();
}

// A score that pushes the last entry out of a full table: its replay goes, and so does that of an
// entry no longer in the table; the others stay and the new game's is kept. A replay that cannot
// be written is only reported: the score is in the file all the same.
TEST(Replays, EnteringAScoreKeepsItsReplayAndRemovesThoseOfEntriesThatFellOut) {
    WorkFolder folder;
    folder.CopyAllAssets();
    std::string table;
    for (int i = 0; i < LeaderBoard::EntryCount; ++i)
        table += "r" + std::to_string(i + 1) + "\n" + std::to_string(100000 - 1000 * i) + "\n";
    table = table.substr(0, table.rfind("91000\n")) + "0\n";  // the last entry: r10 with 0
    folder.WriteFile("assets/high_scores.txt", table);
    for (int i = 0; i < 9; ++i)
        KeepMadeUpReplay("r" + std::to_string(i + 1), 100000 - 1000 * i, 20u + i);
    KeepMadeUpReplay("r10", 0, 30u);
    KeepMadeUpReplay("gone", 5, 31u);
    ASSERT_EQ(KeptReplays().size(), 11u);

    TestGame game(3u);
    ASSERT_EQ(game.StartHeadless(), 0);
    game.ChangeState(Playing);
    for (int i = 0; i < 100000 && game.GetState() == Playing; ++i)
        game.StepOnce();
    ASSERT_EQ(game.GetState(), GameOver);
    const int score = game.GetScore();
    ASSERT_GE(score, 0);
    game.Press(Key::H);
    ASSERT_EQ(game.GetState(), HighScores);

    const std::vector<std::string> kept = KeptReplays();
    ASSERT_EQ(kept.size(), 10u);
    for (int i = 0; i < 9; ++i) {
        const std::string start = "r" + std::to_string(i + 1) + "-" + std::to_string(100000 - 1000 * i) + "-";
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](const std::string& n) { return n.rfind(start, 0) == 0; }), 1)
            << start;
    }
    const std::string own = "trund-" + std::to_string(score) + "-";
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](const std::string& n) { return n.rfind(own, 0) == 0; }), 1);
    for (int row = 0; row < LeaderBoard::EntryCount; ++row)
        EXPECT_TRUE(game.Board()->HasReplay(row)) << row;

    // The replays folder is taken by a file: the next game's replay cannot be kept.
    fs::remove_all(ReplaysFolder);
    folder.WriteFile(ReplaysFolder, "not a folder");
    folder.WriteFile("assets/high_scores.txt", "ann\n1\n");
    game.Press(Enter);
    for (int i = 0; i < 100000 && game.GetState() == Playing; ++i)
        game.StepOnce();
    ASSERT_EQ(game.GetState(), GameOver);
    const int second = game.GetScore();
    testing::internal::CaptureStdout();
    game.Press(Key::H);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("No replay kept in \"assets/replays\": "), std::string::npos) << said;
    EXPECT_NE(folder.ReadFile("assets/high_scores.txt").find("trund\n" + std::to_string(second) + "\n"),
              std::string::npos);
    EXPECT_EQ(folder.ReadFile(ReplaysFolder), "not a folder");
    game.Shutdown();
}

// Pausing is pausing, whether the game is played or watched: on SDL's disk driver the play music
// is heard before p and nothing after it (past the mixer's buffer), and it comes back with p.
TEST(Replays, PausingAPlaybackHoldsTheMusicAsPausingAGameDoes) {
    for (const bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "a playback" : "a game");
        WorkFolder folder;
        folder.CopyAllAssets();
        std::filesystem::remove_all(folder.Path() + "/assets/sounds");
        folder.CopySounds({"music-play.ogg"});  // only the play music: anything heard is it
        folder.WriteFile("assets/high_scores.txt", "trund\n0\n");
        DiskAudio disk(folder.Path() + "/out.raw");
        const size_t second = DiskAudio::BytesPerSecond;
        const size_t margin = second / 4;  // what the mixer had queued when p came

        testing::internal::CaptureStderr();
        TestGame game;
        ASSERT_EQ(game.StartHeadless(), 0);
        game.OpenSound();
        if (watching) {
            KeepMadeUpReplay("trund", 0, 5u);
            game.ChangeState(HighScores);
            game.Press(KeyOfRow(0));
            ASSERT_TRUE(game.IsWatching());
        } else {
            game.Press(Enter);
        }
        ASSERT_EQ(game.GetState(), Playing);
        game.Steps(3);
        const size_t playing = disk.Size();
        ASSERT_TRUE(disk.WaitForSize(playing + second / 2));
        EXPECT_GT(DiskAudio::Peak(disk.Samples(playing, playing + second / 2)), 1000) << "the music in play";

        game.Press(Key::P);
        ASSERT_EQ(game.GetState(), Paused);
        const size_t paused = disk.Size();
        ASSERT_TRUE(disk.WaitForSize(paused + margin + second));
        EXPECT_EQ(DiskAudio::Peak(disk.Samples(paused + margin, paused + margin + second)), 0) << "paused";

        game.Press(Key::P);
        ASSERT_EQ(game.GetState(), Playing);
        EXPECT_EQ(game.IsWatching(), watching);
        const size_t resumed = disk.Size();
        ASSERT_TRUE(disk.WaitForSize(resumed + margin + second / 2));
        EXPECT_GT(DiskAudio::Peak(disk.Samples(resumed + margin, resumed + margin + second / 2)), 1000)
            << "the music goes on";
        game.Shutdown();
        testing::internal::GetCapturedStderr();
    }
}
