// The game's pad mapping and the settings lines that rebind keys and renumber pad buttons, refused where they would take the game's own keys.
#include "engine/input/GameKeys.h"
#include "engine/input/KeyNames.h"
#include "game/InputBindings.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Order = GamePads::Order;
using Button = GamePads::Button;

// The settings file holding these lines, read.
std::unique_ptr<Settings> SettingsOf(const WorkFolder& folder, const std::string& lines) {
    // Each call writes the same path, so one folder serves a whole table of cases, and line
    // numbers in refusals count from the start of `lines`.
    folder.WriteFile("settings", lines);
    auto settings = std::make_unique<Settings>(folder.Path() + "/settings");
    settings->Load();
    return settings;
}

// The keys a pad's button gives, pressed and let go at once.
std::vector<int> KeysOfButton(InputMap& input, int button) {
    // The keys stay in the order the map reports them, so comparing with a list checks order as
    // well as content. A button bound to nothing gives an empty list.
    std::vector<int> keys;
    for (const InputMap::Change& change : input.ButtonDown(0, button))
        keys.push_back(change.key);
    // Letting go keeps this button from still being held when a later check presses it or another
    // one giving the same key.
    input.ButtonUp(0, button);
    return keys;
}

}  // namespace

TEST(InputBindings, ThePadPlaysAsTheKeyboardInBothButtonOrders) {
    for (const Order order : {Order::LinuxDriver, Order::GameController}) {
        SCOPED_TRACE(static_cast<int>(order));
        InputMap input;
        // Without settings only the defaults are applied, and an empty result means that no line
        // was refused.
        EXPECT_TRUE(InputBindings::Apply(input, order, nullptr).empty());
        struct Case {
            Button button;
            std::vector<int> keys;
        };
        // One table serves both orders because ButtonNumber turns each button into its number in
        // the order under test. A gives two keys, Enter before Space, while Guide and the left
        // shoulder must give none.
        const Case cases[] = {
            {Button::A, {Key::Enter, Key::Space}}, {Button::B, {Key::Escape}},
            {Button::Back, {Key::Escape}},         {Button::Start, {Key::P}},
            {Button::Y, {Key::H}},                 {Button::X, {Key::ForCharacter('1')}},
            {Button::Guide, {}},                   {Button::LeftShoulder, {}},
        };
        for (const Case& c : cases)
            EXPECT_EQ(KeysOfButton(input, GamePads::ButtonNumber(c.button, order)), c.keys)
                << "button " << static_cast<int>(c.button);
        // 0x08 is SDL's hat value for left and 0 is its centre. The hat goes back to the centre
        // before the axis moves, so Left is no longer held when Right is checked.
        input.HatMoved(0, 0, 0x08);
        EXPECT_TRUE(input.IsHeld(Key::Left));
        input.HatMoved(0, 0, 0);
        // Axis values run from -32768 to 32767, so 30000 is a stick pushed almost fully to the
        // right.
        input.AxisMoved(0, 0, 30000);
        EXPECT_TRUE(input.IsHeld(Key::Right));
        input.AxisMoved(0, 0, 0);
        // Where the D-pad comes as buttons.
        if (order == Order::GameController) {
            EXPECT_EQ(KeysOfButton(input, 13), std::vector<int>{Key::Left});
            EXPECT_EQ(KeysOfButton(input, 14), std::vector<int>{Key::Right});
        }
        // Keys give themselves.
        for (const int key : {Key::Left, Key::Right, Key::Space, Key::P, Key::Enter})
            EXPECT_EQ(input.KeyOf(key), key);
    }
}

TEST(InputBindings, ChosenKeysSteerJumpAndPauseAndTheDefaultsStillWork) {
    WorkFolder folder;
    // The lines also vary in form: spaces around the equals sign, a key name in capitals, and a
    // sound line that is no binding and must not be reported as a refused one.
    auto settings = SettingsOf(folder,
                               "key.left = keypad 4\nkey.right=KEYPAD 6\nkey.superjump=left ctrl\n"
                               "key.pause=f5\nsound=off\n");
    InputMap input;
    EXPECT_TRUE(InputBindings::Apply(input, Order::LinuxDriver, settings.get()).empty());
    // KeyOf takes the physical key and returns the game key it stands for, so keypad 4 now reads
    // as Left. The loop below checks that the usual keys were added to, not replaced.
    EXPECT_EQ(input.KeyOf(SDLK_KP4), Key::Left);
    EXPECT_EQ(input.KeyOf(SDLK_KP6), Key::Right);
    EXPECT_EQ(input.KeyOf(SDLK_LCTRL), Key::Space);
    EXPECT_EQ(input.KeyOf(SDLK_F5), Key::P);
    for (const int key : {Key::Left, Key::Right, Key::Space, Key::P})
        EXPECT_EQ(input.KeyOf(key), key);
    // Choosing again forgets the old choice.
    auto none = SettingsOf(folder, "key.pause=p\n");
    // The same InputMap is used again on purpose: Apply has to clear the earlier bindings, after
    // which keypad 4 gives itself. Naming p for the pause is accepted, since it is that action's
    // own key.
    EXPECT_TRUE(InputBindings::Apply(input, Order::LinuxDriver, none.get()).empty());
    EXPECT_EQ(input.KeyOf(SDLK_KP4), SDLK_KP4);
    EXPECT_EQ(input.KeyOf(Key::P), Key::P);
}

TEST(InputBindings, ABindingThatWouldTakeTheGamesOwnKeysIsRefusedNamingItsLine) {
    struct Case {
        std::string line;
        std::string why;  // part of the message
    };
    // The key lines fail for three reasons: the key belongs to the game, it is a letter or digit,
    // or its name is unknown. The pad lines fail on values outside 0 to 255 or on text that is no
    // number.
    const Case cases[] = {
        {"key.left=return", "one of the game's own keys"},
        {"key.right=escape", "one of the game's own keys"},
        {"key.superjump=backspace", "one of the game's own keys"},
        {"key.pause=f11", "one of the game's own keys"},
        {"key.left=c", "letter or digit"},
        {"key.left=h", "letter or digit"},
        {"key.right=m", "letter or digit"},
        {"key.superjump=q", "letter or digit"},
        {"key.superjump=s", "letter or digit"},
        {"key.left=a", "letter or digit"},
        {"key.right=z", "letter or digit"},
        {"key.pause=0", "letter or digit"},
        {"key.left=7", "letter or digit"},
        {"key.left=p", "letter or digit"},  // p is the pause's own key only
        {"key.left=shift", "no key is named"},
        {"key.left=leftt", "no key is named"},
        {"pad.a=256", "a button number is 0 to 255"},
        {"pad.start=-1", "a button number is 0 to 255"},
        {"pad.b=two", "a button number is 0 to 255"},
        {"pad.back=1000", "a button number is 0 to 255"},
    };
    WorkFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto settings = SettingsOf(folder, c.line + "\n");
        InputMap input;
        // Capture has to begin before Apply, which prints as it refuses. It ends before the first
        // ASSERT, because a failed one leaves the test at once and would leave stderr captured.
        testing::internal::CaptureStderr();
        const std::vector<std::string> refusals = InputBindings::Apply(input, Order::LinuxDriver, settings.get());
        const std::string printed = testing::internal::GetCapturedStderr();
        // An ASSERT, since the checks below read refusals[0], which must exist.
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_NE(refusals[0].find(": line 1: \"" + c.line + "\" refused"), std::string::npos) << refusals[0];
        EXPECT_NE(refusals[0].find(settings->Path()), std::string::npos) << refusals[0];
        EXPECT_NE(refusals[0].find(c.why), std::string::npos) << refusals[0];
        // The whole of stderr is compared, so a refusal is printed once, on a line of its own, in
        // the same words as it is returned.
        EXPECT_EQ(printed, refusals[0] + "\n");
        // Nothing was taken: every key gives itself and the pad keeps its defaults.
        for (const int key : std::vector<int>{Key::Enter, Key::Escape, Key::Backspace, Key::F11, Key::C, Key::H,
                                              Key::M, Key::Q, Key::S, Key::A, Key::Z, Key::P, Key::Digit0, SDLK_7})
            EXPECT_EQ(input.KeyOf(key), key);
        // In the Linux driver order button 0 is A and button 7 is Start, so these two stand for
        // the pad's defaults.
        EXPECT_EQ(KeysOfButton(input, 0), (std::vector<int>{Key::Enter, Key::Space}));
        EXPECT_EQ(KeysOfButton(input, 7), std::vector<int>{Key::P});
    }
}

TEST(InputBindings, OneKeyForTwoActionsIsRefusedTheSecondTime) {
    WorkFolder folder;
    auto settings = SettingsOf(folder, "key.left=f5\nkey.pause=f5\n");
    InputMap input;
    testing::internal::CaptureStderr();
    const std::vector<std::string> refusals = InputBindings::Apply(input, Order::LinuxDriver, settings.get());
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(refusals.size(), 1u);
    // Lines are taken in file order: key.left gets F5 first, so the refusal must quote the later
    // pause line and name key.left as the holder.
    EXPECT_NE(refusals[0].find("\"key.pause=f5\""), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[0].find("already taken by key.left"), std::string::npos) << refusals[0];
    EXPECT_EQ(input.KeyOf(SDLK_F5), Key::Left);
}

TEST(InputBindings, ButtonNumbersFromTheSettingsWinOverTheDefaults) {
    WorkFolder folder;
    // A pad whose Start is 9 and whose A is where B usually is.
    auto settings = SettingsOf(folder, "pad.start=9\npad.a=1\npad.b=0\n");
    InputMap input;
    EXPECT_TRUE(InputBindings::Apply(input, Order::LinuxDriver, settings.get()).empty());
    // Start moves to 9 and its default, 7, goes dead. A and B swap numbers without either being
    // refused, because the clash is judged between chosen numbers and not against defaults.
    EXPECT_EQ(KeysOfButton(input, 9), std::vector<int>{Key::P});
    EXPECT_TRUE(KeysOfButton(input, 7).empty());
    EXPECT_EQ(KeysOfButton(input, 1), (std::vector<int>{Key::Enter, Key::Space}));
    EXPECT_EQ(KeysOfButton(input, 0), std::vector<int>{Key::Escape});
    // Only one of them renumbered onto another's default: the renumbered one wins there.
    auto onto = SettingsOf(folder, "pad.start=0\n");
    EXPECT_TRUE(InputBindings::Apply(input, Order::LinuxDriver, onto.get()).empty());
    // Button 0 gives P alone: neither A's default keys nor the Escape that pad.b=0 put there a
    // moment ago remain.
    EXPECT_EQ(KeysOfButton(input, 0), std::vector<int>{Key::P});
}

// Every line giving one button: the first takes it, each other is refused naming the first, and
// keeps its own default button.
TEST(InputBindings, OneButtonForTwoPadLinesIsRefusedEachTimeAfterTheFirst) {
    WorkFolder folder;
    auto settings = SettingsOf(folder, "pad.a=1\npad.b=1\npad.x=1\npad.y=1\npad.back=1\npad.start=1\n");
    InputMap input;
    testing::internal::CaptureStderr();
    const std::vector<std::string> refusals = InputBindings::Apply(input, Order::LinuxDriver, settings.get());
    const std::string printed = testing::internal::GetCapturedStderr();
    // Six lines ask for button 1; the first gets it, which leaves five refusals. The count is
    // asserted because the loop uses it to index `refused`.
    ASSERT_EQ(refusals.size(), 5u) << printed;
    const char* refused[] = {"pad.b=1", "pad.x=1", "pad.y=1", "pad.back=1", "pad.start=1"};
    for (size_t i = 0; i < refusals.size(); ++i) {
        EXPECT_NE(refusals[i].find(": line " + std::to_string(i + 2) + ": \"" + refused[i] + "\" refused"),
                  std::string::npos)
            << refusals[i];
        EXPECT_NE(refusals[i].find("button 1 is already taken by pad.a"), std::string::npos) << refusals[i];
        EXPECT_NE(printed.find(refusals[i] + "\n"), std::string::npos);
    }
    // Button 1 is also where B usually is, yet only A's keys come out: a chosen number beats a
    // default one.
    EXPECT_EQ(KeysOfButton(input, 1), (std::vector<int>{Key::Enter, Key::Space}));
    EXPECT_EQ(KeysOfButton(input, 7), std::vector<int>{Key::P}) << "the refused Start keeps its default";
    EXPECT_TRUE(KeysOfButton(input, 0).empty()) << "A moved away from its default";
}

// Button numbers are read as numbers: leading zeros change nothing, and anything past a byte is
// refused however many digits it takes.
TEST(InputBindings, ButtonNumbersAreReadAsNumbers) {
    struct Case {
        const char* value;
        int button;  // the button that then gives Start's key; -1: refused
    };
    // Values are decimal despite a leading zero: "09" is 9, and the long one is 12, not the 10
    // that octal would give. The 23-digit value is too big for 64 bits, so it must be refused
    // rather than wrap round into range. Signs, fractions and hex are refused too.
    const Case cases[] = {
        {"00255", 255}, {"0", 0}, {"09", 9}, {"0000000000000000000000000000012", 12}, {"255", 255},
        {"0256", -1},   {"99999999999999999999999", -1}, {"+5", -1}, {"5.0", -1}, {"0x10", -1},
    };
    WorkFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto settings = SettingsOf(folder, std::string("pad.start=") + c.value + "\n");
        InputMap input;
        testing::internal::CaptureStderr();
        const std::vector<std::string> refusals = InputBindings::Apply(input, Order::LinuxDriver, settings.get());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(refusals.size(), c.button < 0 ? 1u : 0u);
        // A refused line leaves Start on its default, button 7, so that is where P is looked for.
        // For "0" the number is A's default, and P must still come alone.
        EXPECT_EQ(KeysOfButton(input, c.button < 0 ? 7 : c.button), std::vector<int>{Key::P});
    }
}

// A key moved onto another action's own key leaves that action the key it gave up, so that
// every action keeps a key: the arrows' other directions keep working.
TEST(InputBindings, AnActionWhoseKeyWasTakenGetsTheKeyGivenUpForIt) {
    struct Case {
        const char* lines;
        std::vector<std::pair<int, int>> gives;  // physical key -> game key
    };
    // With key.left=right, the right arrow gives Left and the freed left arrow gives Right, the
    // same result as writing both lines. Up belongs to no action, so taking it displaces nothing
    // and the left arrow still steers left. In the last case Left takes the right arrow and the
    // super jump takes the left one, so Right ends up on the space bar.
    const Case cases[] = {
        {"key.left=right\n", {{Key::Right, Key::Left}, {Key::Left, Key::Right}}},
        {"key.right=left\n", {{Key::Left, Key::Right}, {Key::Right, Key::Left}}},
        {"key.left=right\nkey.right=left\n", {{Key::Right, Key::Left}, {Key::Left, Key::Right}}},
        {"key.superjump=right\n", {{Key::Right, Key::Space}, {Key::Space, Key::Right}, {Key::Left, Key::Left}}},
        {"key.pause=space\n", {{Key::Space, Key::P}, {Key::P, Key::Space}}},
        {"key.left=up\n", {{SDLK_UP, Key::Left}, {Key::Left, Key::Left}, {Key::Right, Key::Right}}},
        {"key.left=right\nkey.superjump=left\n",
         {{Key::Right, Key::Left}, {Key::Left, Key::Space}, {Key::Space, Key::Right}}},
    };
    WorkFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto settings = SettingsOf(folder, c.lines);
        InputMap input;
        EXPECT_TRUE(InputBindings::Apply(input, Order::LinuxDriver, settings.get()).empty());
        for (const auto& [physical, game] : c.gives)
            EXPECT_EQ(input.KeyOf(physical), game) << KeyNames::Of(physical);
        // Beyond the pairs listed, each of the four actions must still be reachable from some key.
        // The search runs over the tracked keys, the last one included, because the key may be one
        // that the case doesn't name.
        for (const int action : {Key::Left, Key::Right, Key::Space, Key::P}) {
            bool given = false;
            for (int physical = 0; physical <= InputMap::LastTrackedKey; ++physical)
                given = given || input.KeyOf(physical) == action;
            EXPECT_TRUE(given) << "no key gives " << KeyNames::Of(action);
        }
    }
}
