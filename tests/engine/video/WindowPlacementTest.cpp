// The real program opens its 450 x 640 window at the desktop's top-left corner under Xvfb.
#include "tests/support/ProgramGuard.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <regex>
#include <string>

namespace {

// The number xwininfo gives after `label` ("Width:"), or -1 when it gives none.
int WindowValue(const std::string& info, const std::string& label) {
    std::smatch m;
    return std::regex_search(info, m, std::regex(label + R"(\s+(-?\d+))")) ? std::stoi(m[1]) : -1;
}

}  // namespace

TEST(ProgramWindow, OpensAtTheTopLeftWithItsCaptionAndSize) {
    WorkFolder folder;
    XvfbDisplay display;
    ASSERT_TRUE(display.IsRunning()) << "Xvfb could not be started";
    const pid_t program = display.Launch(TRUNDLE_PROGRAM, folder.Path(), folder.Path() + "/out.txt");
    ASSERT_GT(program, 0);
    ProgramGuard guard{program};
    const std::string window = display.WaitForWindow("El Trundlebeak", 30000);
    ASSERT_FALSE(window.empty()) << "no window captioned El Trundlebeak; the program printed:\n"
                                 << folder.ReadFile("out.txt");
    // The window is found by its caption before it is shown and moved: wait until the server
    // shows it where it is meant to be (or give up after a while and report where it is).
    std::string info;
    XvfbDisplay::Poll([&] {
        info = display.Run("xwininfo -id " + window);
        return info.find("Map State: IsViewable") != std::string::npos &&
               WindowValue(info, "Absolute upper-left X:") == 0 && WindowValue(info, "Absolute upper-left Y:") == 0 &&
               WindowValue(info, "Width:") == 450 && WindowValue(info, "Height:") == 640;
    }, 20000);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Absolute upper-left X:\s+(-?\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 0);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Absolute upper-left Y:\s+(-?\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 0);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Width:\s+(\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 450);
    ASSERT_TRUE(std::regex_search(info, m, std::regex(R"(Height:\s+(\d+))")));
    EXPECT_EQ(std::stoi(m[1]), 640);
    // Asked to end; the guard ends it for good if it has not within the time.
    kill(program, SIGTERM);
    XvfbDisplay::WaitForExit(program, 5000);
}
