// Tests of the pacer that runs one step per 10 ms of real time for a host calling once per display frame.
#include "engine/StepPacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the passes due at each call time and gives how many each call ran, the ticks handed out
// along the way appended to `ticks`.
std::vector<int> PassesAt(StepPacer& pacer, const std::vector<double>& calls, std::vector<int>& ticks) {
    std::vector<int> counts;
    for (double now : calls) {
        const int due = pacer.PassesDue(now);
        for (int i = 0; i < due; ++i) {
            ticks.push_back(pacer.Tick());
            pacer.Passed();
        }
        counts.push_back(due);
    }
    return counts;
}

}  // namespace

TEST(StepPacer, RunsOnePassPerStepOfRealTimeWhateverTheDisplaysRate) {
    struct Case {
        const char* what;
        std::vector<double> calls;  // ms
        std::vector<int> counts;
    };
    const Case cases[] = {
        {"the first call", {1000.0}, {1}},
        {"60 Hz", {0.0, 16.7, 33.3, 50.0, 66.7, 83.3, 100.0}, {1, 1, 2, 2, 1, 2, 2}},
        {"144 Hz", {0.0, 6.9, 13.9, 20.8, 27.8, 34.7}, {1, 0, 1, 1, 0, 1}},
        {"exactly on the step", {5.0, 15.0, 25.0, 35.0}, {1, 1, 1, 1}},
        {"a clock that goes back", {100.0, 90.0, 110.0}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepPacer pacer;
        std::vector<int> ticks;
        EXPECT_EQ(PassesAt(pacer, c.calls, ticks), c.counts);
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_EQ(ticks[i], static_cast<int>(i) * StepPacer::StepMs);
    }
}

TEST(StepPacer, CatchesUpAtMostTheCapAfterAStallAndThenKeepsThePace) {
    StepPacer pacer;
    std::vector<int> ticks;
    // A hidden tab: no call for 5 s, then calls at 60 Hz again.
    const std::vector<int> counts = PassesAt(pacer, {0.0, 5000.0, 5016.7, 5033.3, 5050.0}, ticks);
    EXPECT_EQ(counts, (std::vector<int>{1, StepPacer::MaxPassesPerCall, 1, 2, 2}));
    // The game's clock went on by steps only: the stall is not seen.
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], static_cast<int>(i) * StepPacer::StepMs);
    EXPECT_EQ(pacer.GetPasses(), static_cast<long>(ticks.size()));
}

TEST(StepPacer, GivesOneHundredPassesPerSecondOverAMinute) {
    StepPacer pacer;
    long passes = 0;
    for (double now = 0.0; now <= 60000.0; now += 1000.0 / 60.0)
        for (int due = pacer.PassesDue(now); due > 0; --due, ++passes)
            pacer.Passed();
    EXPECT_NEAR(static_cast<double>(passes), 6000.0, 1.0);
}
