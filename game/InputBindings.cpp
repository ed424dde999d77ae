// The game's pad mapping and the key and button lines of the settings file.
#include "game/InputBindings.h"

#include "engine/input/GameKeys.h"
#include "engine/input/KeyNames.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Button = GamePads::Button;

// The pad's buttons the game uses and may renumber: the button, its settings line, its words
// in the options screen (in the order it shows them), and the keys it stands for.
struct PadButton {
    Button button;
    const char* setting;
    const char* label;
    std::vector<int> keys;
};

const std::vector<PadButton>& PadButtons() {
    static const std::vector<PadButton> buttons = {
        {Button::A, "pad.a", "A: choose, jump", {Key::Enter, Key::Space}},  // Enter where it acts, the super jump in play
        {Button::B, "pad.b", "B: back", {Key::Escape}},
        {Button::X, "pad.x", "X: replay, name", {Key::ForCharacter('1')}},
        {Button::Y, "pad.y", "Y: table", {Key::H}},
        {Button::Back, "pad.back", "Back: options", {Key::Escape}},
        {Button::Start, "pad.start", "Start: pause", {Key::P}},
    };
    return buttons;
}

// The actions a key can be chosen for: their settings line, their words in the options screen
// (in the order it shows them), and their own key.
struct KeyAction {
    const char* setting;
    const char* label;
    int key;
};

constexpr KeyAction KeyActions[] = {
    {"key.left", "steer left", Key::Left},
    {"key.right", "steer right", Key::Right},
    {"key.superjump", "super jump", Key::Space},
    {"key.pause", "pause", Key::P},
};

constexpr int MaxButton = 255;  // SDL 1.2 numbers a pad's buttons with a byte

// A button number written in decimal digits, leading zeros allowed ("00255" is 255), 0 to
// MaxButton; -1 for anything else (a sign, a space, another character, a larger number).
int ButtonNumberOf(const std::string& value) {
    if (value.empty())
        return -1;
    int number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
        if (number > MaxButton)
            return -1;  // checked at every digit, so no number of digits overflows
    }
    return number;
}

// Why `value` cannot be a pad.* line's value on its own; "" when it can ("" is no choice).
std::string WhyNotAButton(const std::string& value) {
    if (!value.empty() && ButtonNumberOf(value) < 0)
        return "a button number is 0 to " + std::to_string(MaxButton);
    return "";
}

// Why the key cannot be bound to the action whose own key is `actionKey`; "" when it can.
std::string WhyNot(int key, int actionKey) {
    if (key == actionKey)
        return "";
    if (key == Key::Enter || key == Key::Escape || key == Key::Backspace || key == Key::F11)
        return KeyNames::Of(key) + " is one of the game's own keys";
    if (Key::CharacterOf(key) != '\0')
        return KeyNames::Of(key) + " is a letter or digit the game and its name box use";
    if (key == Key::CapsLock || key == Key::NumLock)
        return KeyNames::Describe(key) + " stays down from one press to the next";
    return "";
}

// Why `value` cannot be the key.* line's value of the action whose own key is `actionKey`, on
// its own; "" when it can ("" is no choice).
std::string WhyNotAKey(const std::string& value, int actionKey) {
    if (value.empty())
        return "";
    const int key = KeyNames::Find(value);
    return key < 0 ? "no key is named \"" + value + "\"" : WhyNot(key, actionKey);
}

// An action whose own key a binding took for another action, and that no binding gives, would
// have no key at all (key.left=right alone: nothing steers right). It takes a key another
// binding gave up, the own key of an action that was moved elsewhere, which thus changes places
// with it (the left arrow then steers right).
void KeepEveryActionPlayable(InputMap& input, const std::map<int, const char*>& taken) {
    std::vector<int> homeless;
    std::vector<int> spare;
    for (const KeyAction& action : KeyActions) {
        bool given = false;
        bool moved = false;
        for (const auto& [physical, setting] : taken) {
            given = given || input.KeyOf(physical) == action.key;
            moved = moved || std::string(setting) == action.setting;
        }
        if (taken.count(action.key) != 0 && !given)
            homeless.push_back(action.key);
        if (moved && taken.count(action.key) == 0)
            spare.push_back(action.key);
    }
    for (size_t i = 0; i < homeless.size() && i < spare.size(); ++i)
        input.BindKey(spare[i], homeless[i]);
}

}  // namespace

std::vector<std::string> InputBindings::Apply(InputMap& input, GamePads::Order order, const Settings* settings,
                                              bool tell) {
    std::vector<std::string> refusals;
    // Tells the line numbered `number` (0: the value was not read from the file) as refused.
    auto refuseLine = [&refusals, settings, tell](int number, const std::string& setting, const std::string& value,
                                            const std::string& why) {
        const std::string where = number > 0 ? "line " + std::to_string(number) + ": " : "line ";
        refusals.push_back("Settings file " + settings->Path() + ": " + where + "\"" + setting + "=" + value +
                           "\" refused (" + why + ")");
        if (tell)
            std::fprintf(stderr, "%s\n", refusals.back().c_str());
    };
    // The line that gives `setting` its value, refused.
    auto refuse = [&refuseLine, settings](const char* setting, const std::string& value, const std::string& why) {
        refuseLine(settings->LineOf(setting), setting, value, why);
    };
    // Each earlier line of `setting` (which gives nothing: the last one wins) whose value
    // `whyNot` refuses on its own, refused.
    auto tellEarlierLines = [&refuseLine, settings](const char* setting,
                                                    const std::function<std::string(const std::string&)>& whyNot) {
        // None when the value was not read from the file, or chosen since: its lines are to be replaced.
        for (const Settings::Entry& line : settings->EarlierLines(setting)) {
            const std::string why = whyNot(line.value);
            if (!why.empty())
                refuseLine(line.number, setting, line.value, why);
        }
    };

    input.Clear();
    input.MapDirection(InputMap::Direction::Left, Key::Left);
    input.MapDirection(InputMap::Direction::Right, Key::Right);
    // Up and down choose in the options screen, the name picker and the table; play ignores them.
    input.MapDirection(InputMap::Direction::Up, Key::Up);
    input.MapDirection(InputMap::Direction::Down, Key::Down);
    // Where the D-pad comes as buttons rather than as a hat.
    const int padLeft = GamePads::ButtonNumber(Button::PadLeft, order);
    const int padRight = GamePads::ButtonNumber(Button::PadRight, order);
    if (padLeft >= 0)
        input.MapButton(padLeft, {Key::Left});
    if (padRight >= 0)
        input.MapButton(padRight, {Key::Right});

    // Defaults first, then the numbers the file gives, so that those win. Two lines may not give
    // one button: the second is refused, as a key taken twice is.
    std::vector<std::pair<int, const PadButton*>> chosen;
    std::map<int, const char*> buttonTaken;  // button number -> the line that took it
    for (const PadButton& button : PadButtons()) {
        const int number = GamePads::ButtonNumber(button.button, order);
        const std::string value = settings != nullptr ? settings->Get(button.setting, "") : "";
        if (settings != nullptr)
            tellEarlierLines(button.setting, WhyNotAButton);
        const int given = ButtonNumberOf(value);
        std::string why = WhyNotAButton(value);
        if (why.empty() && given >= 0 && buttonTaken.count(given) != 0)
            why = "button " + std::to_string(given) + " is already taken by " + buttonTaken[given];
        if (!why.empty())
            refuse(button.setting, value, why);
        if (value.empty() || !why.empty()) {
            input.MapButton(number, button.keys);
        } else {
            buttonTaken[given] = button.setting;
            chosen.emplace_back(given, &button);
        }
    }
    for (const auto& [number, button] : chosen)
        input.MapButton(number, button->keys);

    if (settings == nullptr)
        return refusals;
    std::map<int, const char*> taken;  // physical key -> the line that took it
    for (const KeyAction& action : KeyActions) {
        const int actionKey = action.key;
        tellEarlierLines(action.setting,
                         [actionKey](const std::string& other) { return WhyNotAKey(other, actionKey); });
        const std::string value = settings->Get(action.setting, "");
        if (value.empty())
            continue;
        const int key = KeyNames::Find(value);
        std::string why = WhyNotAKey(value, action.key);
        if (why.empty() && taken.count(key) != 0)
            why = KeyNames::Of(key) + " is already taken by " + taken[key];
        if (!why.empty()) {
            refuse(action.setting, value, why);
            continue;
        }
        taken[key] = action.setting;
        input.BindKey(key, action.key);
    }
    KeepEveryActionPlayable(input, taken);
    return refusals;
}

std::vector<std::string> InputBindings::SettingNames() {
    std::vector<std::string> names;
    for (const PadButton& button : PadButtons())
        names.emplace_back(button.setting);
    for (const KeyAction& action : KeyActions)
        names.emplace_back(action.setting);
    return names;
}

std::vector<InputBindings::KeyChoice> InputBindings::KeyChoices() {
    std::vector<KeyChoice> choices;
    for (const KeyAction& action : KeyActions)
        choices.push_back({action.setting, action.label, action.key});
    return choices;
}

std::vector<InputBindings::ButtonChoice> InputBindings::ButtonChoices() {
    std::vector<ButtonChoice> choices;
    for (const PadButton& button : PadButtons())
        choices.push_back({button.setting, button.label, button.button});
    return choices;
}

int InputBindings::KeyOf(const KeyChoice& choice, const Settings* settings) {
    const std::string value = settings != nullptr ? settings->Get(choice.setting, "") : "";
    const int key = value.empty() ? -1 : KeyNames::Find(value);
    return key >= 0 && WhyNot(key, choice.defaultKey).empty() ? key : choice.defaultKey;
}

std::string InputBindings::WhyKeyRefused(const KeyChoice& choice, int key, const Settings* settings) {
    std::string why = WhyNot(key, choice.defaultKey);
    if (!why.empty())
        return why;
    for (const KeyChoice& other : KeyChoices()) {
        if (std::string(other.setting) == choice.setting)
            continue;
        if (KeyOf(other, settings) == key || (key == other.defaultKey && KeyOf(other, settings) == other.defaultKey))
            return KeyNames::Of(key) + " is already " + other.label;
    }
    return "";
}

int InputBindings::ButtonOf(const ButtonChoice& choice, GamePads::Order order, const Settings* settings) {
    const int given = ButtonNumberOf(settings != nullptr ? settings->Get(choice.setting, "") : "");
    return given >= 0 ? given : GamePads::ButtonNumber(choice.button, order);
}

std::string InputBindings::WhyButtonRefused(const ButtonChoice& choice, int number, GamePads::Order order,
                                            const Settings* settings) {
    if (number < 0 || number > MaxButton)
        return "a button number is 0 to " + std::to_string(MaxButton);
    for (const ButtonChoice& other : ButtonChoices())
        if (std::string(other.setting) != choice.setting && ButtonOf(other, order, settings) == number)
            return "button " + std::to_string(number) + " is already " + other.label;
    return "";
}

bool InputBindings::ButtonAt(int number, GamePads::Order order, const Settings* settings, GamePads::Button& button) {
    for (const ButtonChoice& choice : ButtonChoices()) {
        if (ButtonOf(choice, order, settings) == number) {
            button = choice.button;
            return true;
        }
    }
    return false;
}
