// What the player's pads and chosen keys do in the game: the pad's buttons and directions, and keys rebound in the settings.
#pragma once

#include "engine/input/GamePads.h"
#include "engine/input/InputMap.h"
#include "engine/files/Settings.h"

#include <string>
#include <vector>

// A pad plays as the keyboard does: the D-pad and the left stick steer and choose (the arrows), A is Enter
// and, held, the super jump (space), Start pauses (p), B and Back back out (Esc), Y shows the
// table (h) and X plays back the best game kept with the table (1).
//
// The settings file may change:
//   pad.a, pad.b, pad.x, pad.y, pad.back, pad.start = the button's number, 0 to 255 in decimal
//     digits (leading zeros allowed), for a pad that numbers its buttons otherwise (a number
//     given here wins over another's default; one given by two lines is refused the second time);
//   key.left, key.right, key.superjump, key.pause = the name of a key (see KeyNames) that then
//     does what the arrows, space or p do; those keep working, unless a binding takes them. An
//     action whose key a binding took, and that no line gives another, takes the key given up
//     by the action moved there (key.left=right alone swaps the arrows).
// A binding may not take a key the game needs for itself: Enter, Esc, Backspace, F11, the letters
// and digits the name box types (c, h, m, q and s among them); p only for the pause.
class InputBindings {
public:
    // Sets `input` to the game's pad mapping for buttons numbered in `order` and the default
    // keys, then takes what `settings` holds (nothing when null). Each line it cannot take is
    // left at its default and told on standard error, naming the line and its number; so is
    // each earlier line of a setting given more than once (the last one is taken) whose value
    // could never be taken. The messages are returned. With `tell` false nothing is printed:
    // for the file read again after a change of the player's, whose refusals were told once at
    // the start.
    static std::vector<std::string> Apply(InputMap& input, GamePads::Order order, const Settings* settings,
                                          bool tell = true);
    // The names of the settings lines above (pad.* and key.*).
    static std::vector<std::string> SettingNames();

    // --- The choices the options screen offers, in the order it shows them ---
    // An action a key is chosen for: its settings line, its words, and the key it has by default.
    struct KeyChoice {
        const char* setting;
        const char* label;
        int defaultKey;
    };
    static std::vector<KeyChoice> KeyChoices();
    // A pad button that may be renumbered: its settings line, its words, and which button it is.
    struct ButtonChoice {
        const char* setting;
        const char* label;
        GamePads::Button button;
    };
    static std::vector<ButtonChoice> ButtonChoices();

    // The key that does the action of `choice` as `settings` (null: none) sets it.
    static int KeyOf(const KeyChoice& choice, const Settings* settings);
    // Why `key` cannot do the action of `choice` (a key of the game's own, or the key of
    // another action); "" when it can.
    static std::string WhyKeyRefused(const KeyChoice& choice, int key, const Settings* settings);
    // The button number of `choice` as `settings` sets it, else its number in `order`.
    static int ButtonOf(const ButtonChoice& choice, GamePads::Order order, const Settings* settings);
    // Why button `number` cannot be `choice` (another choice's button); "" when it can.
    static std::string WhyButtonRefused(const ButtonChoice& choice, int number, GamePads::Order order,
                                        const Settings* settings);
    // Which of the chosen buttons button `number` is, as `settings` sets them; false for none.
    static bool ButtonAt(int number, GamePads::Order order, const Settings* settings, GamePads::Button& button);
};
