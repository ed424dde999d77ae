// The real-window tests' X servers: each one answers before a program is started on it, and servers
// started at the same moment never share a display.
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Several displays started at once, as the suite's parallel cases start them: each gets a number
// of its own (two that took one number would share the first server, which the first test then
// stops under the second), and each answers a client started right after its constructor returned
// (under load, SDL 1.2 once failed to open a display that was not answering yet).
TEST(TestDisplays, DisplaysStartedAtOnceEachAnswerOnANumberOfTheirOwn) {
    constexpr size_t Count = 4;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<XvfbDisplay>> displays(Count);
        std::vector<std::thread> starting;
        for (size_t i = 0; i < Count; ++i)
            starting.emplace_back([&displays, i] { displays[i] = std::make_unique<XvfbDisplay>("640x480x24"); });
        for (std::thread& thread : starting)
            thread.join();
        std::set<std::string> names;
        for (const std::unique_ptr<XvfbDisplay>& display : displays) {
            ASSERT_TRUE(display->IsRunning());
            names.insert(display->Name());
            EXPECT_EQ(display->Run("xdpyinfo >/dev/null 2>&1 && echo answered"), "answered\n") << display->Name();
        }
        EXPECT_EQ(names.size(), Count);
    }
}
