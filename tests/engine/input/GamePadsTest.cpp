// The pads: which button order the library uses, the numbers of the buttons in each, and opening what SDL sees.
#include "engine/input/GamePads.h"
#include "tests/support/EngineHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

using Order = GamePads::Order;
using Button = GamePads::Button;

// The version and the variable are passed in as arguments, so each combination can be tried
// whatever SDL and environment the machine has.
TEST(GamePads, TheGameControllerOrderOnlyWithSdl12CompatAndItsVariableOn) {
    struct Case {
        int major, minor, patch;
        const char* variable;
        Order order;
    };
    // The version counts as a whole, not by its patch number alone: 1.2.49 is too old and 1.2.50
    // is enough, while 1.3.0 and 2.0.0 pass with a patch of 0. From there the variable decides:
    // "1" and "2" turn the order on, "0" and "no" do not.
    const Case cases[] = {
        {1, 2, 15, "1", Order::LinuxDriver},     // classic SDL 1.2 has no such variable
        {1, 2, 49, "1", Order::LinuxDriver},
        {1, 2, 50, "1", Order::GameController},  // sdl12-compat
        {1, 2, 60, "1", Order::GameController},
        {1, 2, 60, "2", Order::GameController},
        {1, 2, 60, nullptr, Order::LinuxDriver}, // its default
        {1, 2, 60, "0", Order::LinuxDriver},
        {1, 2, 60, "", Order::LinuxDriver},
        {1, 2, 60, "no", Order::LinuxDriver},
        {1, 3, 0, "1", Order::GameController},
        {2, 0, 0, "1", Order::GameController},
    };
    for (const Case& c : cases) {
        // The null check is needed because adding a null character pointer to a string is
        // undefined.
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.patch) +
                     " with " + (c.variable != nullptr ? c.variable : "no variable"));
        EXPECT_EQ(GamePads::OrderFor(c.major, c.minor, c.patch, c.variable), c.order);
    }
}

TEST(GamePads, ButtonNumbersFollowTheDriversTheGameControllersAndTheBrowsersOrder) {
    struct Case {
        Button button;
        int driver;
        int controller;
        int browser;  // the Gamepad API's standard layout
    };
    // A number of -1 means the order has no button for it, as with the pad's left and right in the
    // driver's order. The same button can differ in all three: Back is 6, 4 and 8.
    const Case cases[] = {
        {Button::A, 0, 0, 0},           {Button::B, 1, 1, 1},             {Button::X, 2, 2, 2},
        {Button::Y, 3, 3, 3},           {Button::LeftShoulder, 4, 9, 4},  {Button::RightShoulder, 5, 10, 5},
        {Button::Back, 6, 4, 8},        {Button::Start, 7, 6, 9},         {Button::Guide, 8, 5, 16},
        {Button::PadLeft, -1, 13, 14},  {Button::PadRight, -1, 14, 15},
    };
    // One set for each order, since a number may only repeat between orders: 4 is LeftShoulder for
    // the driver and Back for the game controller.
    std::set<int> linuxNumbers;
    std::set<int> controllerNumbers;
    std::set<int> browserNumbers;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        EXPECT_EQ(GamePads::ButtonNumber(c.button, Order::LinuxDriver), c.driver);
        EXPECT_EQ(GamePads::ButtonNumber(c.button, Order::GameController), c.controller);
        EXPECT_EQ(GamePads::ButtonNumber(c.button, Order::BrowserStandard), c.browser);
        // Left out because PadLeft and PadRight both have -1 here and would be taken for a clash.
        if (c.driver >= 0) {
            EXPECT_TRUE(linuxNumbers.insert(c.driver).second) << "two buttons share a number";
        }
        EXPECT_TRUE(controllerNumbers.insert(c.controller).second) << "two buttons share a number";
        EXPECT_TRUE(browserNumbers.insert(c.browser).second) << "two buttons share a number";
    }
}

TEST(GamePads, StartingOpensWhatSdlSeesAndNamesEachPadOnceOnly) {
    GamePads pads;
    // Capturing has to begin before Open, which prints the line for each pad.
    testing::internal::CaptureStdout();
    const int opened = pads.Open();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened, pads.Count());
    EXPECT_EQ(opened, SDL_NumJoysticks());  // on a machine without pads: none, and nothing printed
    std::istringstream lines(printed);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // A search from the end limited to position 0 tests whether the line starts with the text.
        // As count rises with each line, the pads must be printed as 0, 1, 2 without a gap or
        // repeat.
        EXPECT_EQ(line.rfind("Pad " + std::to_string(count) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(" axes, "), std::string::npos) << line;
        ++count;
    }
    EXPECT_EQ(count, opened);
    // SDL_QUERY reads the setting without changing it. With joystick events disabled, SDL would
    // queue none for the opened pads.
    EXPECT_EQ(SDL_JoystickEventState(SDL_QUERY), SDL_ENABLE);
    pads.Close();
    EXPECT_EQ(pads.Count(), 0);
}
