// SIGTERM, SIGINT and SIGHUP are a quit request the main loop obeys on its next pass, or before its first; a second signal ends the process at once.
#include "engine/platform/QuitSignals.h"
#include "tests/support/BareGameEngine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

// Starts an engine, raises `number` before the loop runs when `passToRaise` is 0, else in that
// pass, and prints how the loop ended.
int RunWithSignal(int number, int passToRaise) {
    QuitSignals::Install();
    BareGameEngine engine;
    if (harness::StartEngine(engine) != 0)
        return 91;
    if (passToRaise == 0)
        raise(number);  // during the start, as far as the loop is concerned
    int passes = 0;
    int now = 0;
    engine.SetTickSource([&passes, &now, number, passToRaise] {
        if (++passes == passToRaise)
            raise(number);
        if (passes > 1000)
            _exit(93);  // the loop ran on
        return now += 10;
    });
    const int result = engine.Run();
    std::printf("result=%d passes=%d\n", result, passes);
    engine.Shutdown();
    return 0;
}

}  // namespace

TEST(QuitSignals, ASignalIsAQuitRequestTheLoopObeysAtOnceAndASecondEndsTheProcess) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        struct Case {
            int passToRaise;
            const char* output;
        };
        const Case cases[] = {
            {0, "result=0 passes=0\n"},  // asked during the start: no pass at all
            {5, "result=0 passes=5\n"},  // asked in pass 5: none after it
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.passToRaise);
            const childprocess::Outcome run =
                childprocess::Run([&] { return RunWithSignal(number, c.passToRaise); }, false, 30);
            EXPECT_TRUE(run.exited) << "ended by signal " << run.status;
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_EQ(run.output, c.output);
        }

        const childprocess::Outcome twice = childprocess::Run(
            [number] {
                QuitSignals::Install();
                raise(number);
                if (!QuitSignals::QuitRequested())
                    return 94;
                raise(number);
                return 0;  // not reached: the second signal ends the process
            },
            false, 30);
        EXPECT_FALSE(twice.exited);
        EXPECT_EQ(twice.status, number);
    }
}
