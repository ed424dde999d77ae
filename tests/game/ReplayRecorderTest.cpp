// Recording a game: only the changes of the keys the hero reads, each at the step that reads it, one mark a pause, the end, and the limits of a replay.
#include "game/Replay.h"
#include "game/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Action = Replay::Action;
using Input = Replay::Input;

}  // namespace

TEST(ReplayRecorder, KeepsEachChangeOfTheKeysAtTheStepThatReadsItAndOnePauseMarkAPause) {
    ReplayRecorder recorder;
    EXPECT_FALSE(recorder.IsRecording());
    recorder.Start(7u, 1000);
    EXPECT_TRUE(recorder.IsRecording());
    recorder.Sample(1010, false, false, false);  // nothing held: nothing changed
    recorder.Sample(1020, true, false, false);
    recorder.Sample(1030, true, false, false);
    recorder.NotePause(1040);
    recorder.NotePause(1040);  // the same pause, noted at every paused pass
    recorder.Sample(1040, true, false, false);
    recorder.Sample(1050, false, true, true);
    recorder.NotePause(1060);  // a second pause
    recorder.Sample(1060, false, true, false);
    recorder.Finish(1070, 42, 3);
    EXPECT_FALSE(recorder.IsRecording());

    const Replay& game = recorder.Game();
    EXPECT_EQ(game.seed, 7u);
    EXPECT_EQ(game.startClock, 1000);
    EXPECT_EQ(game.endClock, 1070);
    EXPECT_EQ(game.score, 42);
    EXPECT_EQ(game.level, 3);
    EXPECT_EQ(game.gameVersion, Replay::BuildVersion());
    EXPECT_EQ(game.name, "") << "the table's name is the caller's";
    const std::vector<Replay::Event> expected = {
        {1020, Action::Press, Input::Left},   {1040, Action::Pause, Input::Left},
        {1050, Action::Release, Input::Left}, {1050, Action::Press, Input::Right},
        {1050, Action::Press, Input::Space},  {1060, Action::Pause, Input::Left},
        {1060, Action::Release, Input::Space},
    };
    EXPECT_EQ(game.events, expected);
    EXPECT_TRUE(recorder.HasGame(42));
    EXPECT_FALSE(recorder.HasGame(41)) << "a game is kept with its own score only";
    EXPECT_EQ(recorder.Problem(), "");

    // The recording is a replay file that reads back as it is.
    Replay read;
    std::string message;
    ASSERT_EQ(Replay::Parse(game.Text(), read, message), Replay::Refusal::None) << message;
    EXPECT_TRUE(read == game);
}

// Before Start and after Finish nothing is noted; a new Start begins a recording of its own
// with nothing held; Forget leaves no game.
TEST(ReplayRecorder, NotesNothingOutsideAGameAndEachStartBeginsAfresh) {
    ReplayRecorder recorder;
    recorder.Sample(10, true, true, true);
    recorder.NotePause(20);
    recorder.Finish(30, 5, 1);
    EXPECT_FALSE(recorder.HasGame(5)) << "no game was started";
    EXPECT_TRUE(recorder.Game().events.empty());

    recorder.Start(1u, 0);
    recorder.Sample(10, true, false, false);
    recorder.Finish(20, 5, 1);
    recorder.Sample(30, false, true, false);  // after the end: not part of the game
    recorder.NotePause(40);
    EXPECT_TRUE(recorder.HasGame(5));
    EXPECT_EQ(recorder.Game().events.size(), 1u);
    EXPECT_EQ(recorder.Game().endClock, 20);

    recorder.Start(2u, 500);  // the left arrow is still held: the new game starts with nothing
    recorder.Sample(510, true, false, false);
    EXPECT_FALSE(recorder.HasGame(5)) << "the game in play is not finished";
    recorder.Finish(520, 0, 1);
    ASSERT_EQ(recorder.Game().events.size(), 1u);
    EXPECT_EQ(recorder.Game().events[0], (Replay::Event{510, Action::Press, Input::Left}));
    EXPECT_EQ(recorder.Game().seed, 2u);
    EXPECT_EQ(recorder.Game().startClock, 500);

    recorder.Forget();
    EXPECT_FALSE(recorder.HasGame(0));
    EXPECT_FALSE(recorder.IsRecording());
}

// A game that a replay cannot hold (more key changes or game time than it may have, or a start
// beyond the clock a replay may begin at) is recorded no further and cannot be kept, and the
// recorder says why; one just inside every limit is kept.
TEST(ReplayRecorder, AGameBeyondAReplaysLimitsCannotBeKeptAndSaysWhy) {
    struct Case {
        const char* name;
        int startClock;
        int changes;  // key changes, one a step
        int length;   // ms from the start to the step that loses the game
        bool kept;
    };
    const Case cases[] = {
        {"the most key changes a replay holds", 0, Replay::MaxEvents, 2 * Replay::MaxEvents * Replay::StepMs, true},
        {"one key change more", 0, Replay::MaxEvents + 1, 2 * Replay::MaxEvents * Replay::StepMs, false},
        {"the longest game", 0, 2, Replay::MaxGameTime, true},
        {"a step longer", 0, 2, Replay::MaxGameTime + Replay::StepMs, false},
        {"started at the latest clock", Replay::MaxStartClock, 2, 1000, true},
        {"started later", Replay::MaxStartClock + Replay::StepMs, 2, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayRecorder recorder;
        recorder.Start(9u, c.startClock);
        bool left = false;
        for (int i = 1; i <= c.changes; ++i) {
            left = !left;
            recorder.Sample(c.startClock + i * Replay::StepMs, left, false, false);
        }
        recorder.Finish(c.startClock + c.length, 12, 2);
        EXPECT_EQ(recorder.HasGame(12), c.kept);
        if (c.kept) {
            EXPECT_EQ(recorder.Problem(), "");
            EXPECT_EQ(static_cast<int>(recorder.Game().events.size()), c.changes);
        } else {
            EXPECT_NE(recorder.Problem().find("longer than a replay may be"), std::string::npos) << recorder.Problem();
            EXPECT_LE(recorder.Game().events.size(), static_cast<size_t>(Replay::MaxEvents));
        }
    }
}
