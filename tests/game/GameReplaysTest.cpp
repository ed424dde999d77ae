// A whole game kept as a replay: recorded through the real loop, kept with its score, played back
// from the table frame for frame, and played to the same end by the real program headless.
#include "ReplayTestSupport.h"
#include "game/Replay.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace replaytest;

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
