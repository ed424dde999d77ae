// The real program opens its 450 x 640 window at the desktop's top-left corner under Xvfb.
#include "tests/support/WorkFolder.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>

TEST(ProgramWindow, OpensAtTheTopLeftWithItsCaptionAndSize) {
    WorkFolder folder;
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const pid_t program = display.Launch(TRUNDLE_PROGRAM, folder.Path(), folder.Path() + "/out.txt");
    ASSERT_GT(program, 0);
    const std::string window = display.WaitForWindow("El Trundlebeak", 30000);
    ASSERT_FALSE(window.empty()) << "no window captioned El Trundlebeak; the program printed:\n"
                                 << folder.ReadFile("out.txt");
    XvfbDisplay::Sleep(300);
    const std::string info = display.Run("xwininfo -id " + window);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Absolute upper-left X:\s+(-?\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 0);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Absolute upper-left Y:\s+(-?\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 0);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Width:\s+(\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 450);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Height:\s+(\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 640);
    kill(program, SIGTERM);
    if (XvfbDisplay::WaitForExit(program, 5000) == -1) {
        kill(program, SIGKILL);
        XvfbDisplay::WaitForExit(program, 5000);
    }
}
