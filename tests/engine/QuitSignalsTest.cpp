// SIGTERM, SIGINT and SIGHUP end the game at once while it starts, and are a quit request the main loop obeys once it runs.
#include "engine/QuitSignals.h"
#include "../support/BareGameEngine.h"
#include "../support/ChildProcess.h"
#include "../support/EngineHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

// Before the loop runs, each signal ends the process as the signal itself; once it runs, the loop
// ends with 0 on its next pass and the program goes on to its orderly end.
TEST(QuitSignals, EachSignalEndsTheStartAtOnceAndIsAQuitRequestInTheLoop) {
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        const childprocess::Outcome during = childprocess::Run(
            [number] {
                QuitSignals::Install();
                raise(number);
                return 0;  // not reached: the signal ends the process
            },
            false, 30);
        EXPECT_FALSE(during.exited);
        EXPECT_EQ(during.status, number);

        const childprocess::Outcome running = childprocess::Run(
            [number] {
                QuitSignals::Install();
                BareGameEngine engine;
                if (harness::StartEngine(engine) != 0)
                    return 91;
                int passes = 0;
                int now = 0;
                engine.SetTickSource([&passes, &now, number] {
                    if (++passes == 5)
                        raise(number);
                    if (passes > 1000)
                        _exit(93);  // the loop ran on
                    return now += 10;
                });
                const int result = engine.Run();
                std::printf("result=%d passes=%d\n", result, passes);
                engine.Shutdown();
                return passes == 5 ? 0 : 92;
            },
            false, 30);
        EXPECT_TRUE(running.exited) << "ended by signal " << running.status;
        EXPECT_EQ(running.status, 0) << running.output;
        EXPECT_EQ(running.output, "result=0 passes=5\n");
    }
}
