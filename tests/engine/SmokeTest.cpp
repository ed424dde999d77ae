// The engine starts on the dummy driver and paints its yellow background.
#include "engine/BaseEngine.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

TEST(EngineStart, PaintsTheYellowBackgroundOnTheFirstPass) {
    WorkFolder folder;
    BaseEngine engine(6);
    ASSERT_EQ(harness::StartEngine(engine), 0);
    engine.Render();
    EXPECT_EQ(harness::PixelAt(engine, 0, 0), 0xFFFF00u);
    EXPECT_EQ(harness::PixelAt(engine, 449, 639), 0xFFFF00u);
    engine.Shutdown();
}
