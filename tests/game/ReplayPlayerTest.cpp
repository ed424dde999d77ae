// Playing a replay back: the recorded keys step for step, pauses that change nothing, the end where it was recorded, the verdict and the clock to go on from.
#include "engine/input/GameKeys.h"
#include "game/Replay.h"
#include "game/ReplayPlayer.h"
#include "game/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The keys the hero reads in one step.
struct Held {
    bool left = false;
    bool right = false;
    bool space = false;
    bool operator==(const Held& other) const {
        return left == other.left && right == other.right && space == other.space;
    }
};

Held HeldBy(const ReplayPlayer& player) {
    return {player.Keys()[Key::Left] != 0, player.Keys()[Key::Right] != 0, player.Keys()[Key::Space] != 0};
}

// A game of `steps` steps from game clock `start`, its keys changing at random (and now and then
// paused), recorded; `held` gets the keys of every step.
Replay RecordedGame(unsigned seed, int start, int steps, std::vector<Held>& held) {
    std::mt19937 random(seed);
    ReplayRecorder recorder;
    recorder.Start(seed, start);
    Held now;
    for (int step = 1; step <= steps; ++step) {
        const int clock = start + step * Replay::StepMs;
        if (random() % 9 == 0)
            recorder.NotePause(clock);
        switch (random() % 6) {
        case 0: now.left = !now.left; break;
        case 1: now.right = !now.right; break;
        case 2: now.space = !now.space; break;
        default: break;  // most steps change nothing
        }
        recorder.Sample(clock, now.left, now.right, now.space);
        held.push_back(now);
    }
    recorder.Finish(start + steps * Replay::StepMs, 77, 2);
    EXPECT_TRUE(recorder.HasGame(77));
    Replay game = recorder.Game();
    game.name = "trund";
    return game;
}

}  // namespace

// Recorded keys, played back step for step, are the keys of every recorded step, whether the
// replay is played as recorded or as read back from its file.
TEST(ReplayPlayer, ARecordedSequenceOfKeysPlaysBackIdenticallyStepForStep) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::vector<Held> held;
        const Replay recorded = RecordedGame(seed, 1000 * static_cast<int>(seed), 3000, held);
        ASSERT_GT(recorded.events.size(), 500u) << "the game should change its keys often";
        Replay read;
        std::string message;
        ASSERT_EQ(Replay::Parse(recorded.Text(), read, message), Replay::Refusal::None) << message;
        for (const Replay* replay : {&recorded, static_cast<const Replay*>(&read)}) {
            ReplayPlayer player(*replay, ReplayPlayer::AtEnd::BackToTable, 2, 50);
            EXPECT_EQ(HeldBy(player), Held{}) << "nothing is held before the first step";
            int differing = 0;
            for (size_t step = 0; step < held.size(); ++step) {
                const int clock = replay->startClock + static_cast<int>(step + 1) * Replay::StepMs;
                EXPECT_FALSE(player.IsPastEnd(clock));
                player.FeedStep(clock);
                differing += HeldBy(player) == held[step] ? 0 : 1;
            }
            EXPECT_EQ(differing, 0) << "steps whose keys differ from the recorded ones";
            // The game ends where it was recorded: the next step lies beyond it.
            EXPECT_TRUE(player.IsPastEnd(replay->endClock + Replay::StepMs));
            EXPECT_EQ(player.ResumeClock(), 50 + 3000 * Replay::StepMs);
        }
    }
}

// A step fed late takes every change up to its clock, in their order: a key pressed and let go
// in between is up, one let go and pressed again is held; a pause changes no key.
TEST(ReplayPlayer, AStepTakesEveryChangeUpToItsClockInOrder) {
    Replay replay;
    replay.startClock = 0;
    replay.endClock = 100;
    replay.events = {{10, Replay::Action::Press, Replay::Input::Left},
                     {20, Replay::Action::Release, Replay::Input::Left},
                     {20, Replay::Action::Press, Replay::Input::Right},
                     {30, Replay::Action::Pause, Replay::Input::Left},
                     {40, Replay::Action::Release, Replay::Input::Right},
                     {40, Replay::Action::Press, Replay::Input::Right},
                     {50, Replay::Action::Press, Replay::Input::Space}};
    ReplayPlayer player(replay, ReplayPlayer::AtEnd::Quit, -1, 0);
    player.FeedStep(0);
    EXPECT_EQ(HeldBy(player), Held{});
    player.FeedStep(30);
    EXPECT_EQ(HeldBy(player), (Held{false, true, false})) << "left came and went; the pause changes nothing";
    player.FeedStep(45);
    EXPECT_EQ(HeldBy(player), (Held{false, true, false})) << "right let go and pressed again";
    player.FeedStep(50);
    EXPECT_EQ(HeldBy(player), (Held{false, true, true}));
    EXPECT_EQ(player.GetAtEnd(), ReplayPlayer::AtEnd::Quit);
    EXPECT_EQ(player.GetTableRow(), -1);
    EXPECT_EQ(player.ResumeClock(), 4 * Replay::StepMs) << "four steps were fed";
}

// The verdict: matched only when lost in the recorded step with the recorded score; otherwise it
// differed, saying how; the outcome carries what the playback ended with.
TEST(ReplayPlayer, MatchesOnlyALossInTheRecordedStepWithTheRecordedScore) {
    Replay replay;
    replay.startClock = 1000;
    replay.endClock = 61000;
    replay.score = 120;
    replay.level = 3;
    const ReplayPlayer player(replay, ReplayPlayer::AtEnd::BackToTable, 0, 0);
    const struct {
        const char* name;
        bool lost;
        int clock;
        int score;
        ReplayPlayer::Outcome::Verdict verdict;
        std::string reason;
    } cases[] = {
        {"as recorded", true, 61000, 120, ReplayPlayer::Outcome::Verdict::Matched, ""},
        {"another score", true, 61000, 110, ReplayPlayer::Outcome::Verdict::Differed, "110 points, not 120"},
        {"lost earlier", true, 31000, 120, ReplayPlayer::Outcome::Verdict::Differed, "lost after 30 s, not 60 s"},
        {"lost later", true, 63000, 120, ReplayPlayer::Outcome::Verdict::Differed, "lost after 62 s, not 60 s"},
        {"still going", false, 61010, 120, ReplayPlayer::Outcome::Verdict::Differed, "not lost at its recorded end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayPlayer::Outcome outcome = player.Judge(c.lost, c.clock, c.score, 4, 0xABCDu);
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(outcome.score, c.score);
        EXPECT_EQ(outcome.level, 4);
        EXPECT_EQ(outcome.clock, c.clock);
        EXPECT_EQ(outcome.lastFrame, 0xABCDu);
    }
}
