// The options: volumes, sound, window, keys and pad buttons, chosen with up/down and changed with left/right, each change kept at once.
#pragma once

#include "engine/input/GamePads.h"
#include "game/screens/PadHints.h"

#include <string>
#include <vector>

class MyProjectMain;
class PlayerChoices;

// The list of options drawn over the whole frame, by the menu's options screen and by a paused
// game. Up and down (the D-pad, the stick) choose a row; left and right change it; Enter (A)
// acts on it; Esc (B) goes back. Every change is heard or seen at once and written to the
// settings file by the player's choices the game holds (PlayerChoices), which keep every other
// line the file holds.
//
// A key or pad button row waits, once Enter or A is pressed on it, for the new key or button;
// one the game keeps for itself or that another row already has is refused, and the row keeps
// its own, with the reason shown below the list. Esc (or, waiting for a key, B) stops waiting.
// "back to defaults" puts every option back as a new player has them. The mistakes the settings
// file held when it was read are shown there once, the first time the options are opened.
class OptionsPanel {
public:
    enum class Row {
        MusicVolume,
        EffectsVolume,
        Sound,
        WindowSize,
        FullScreen,
        Keys,      // one row for each of InputBindings::KeyChoices
        Buttons,   // one row for each of InputBindings::ButtonChoices
        Defaults,
        Mistakes,  // present only when the settings file held mistakes: left, right step through them
    };
    static constexpr int Left = 20;  // the panel's left edge in the frame; it is centred
    static constexpr int Top = 40;   // its top edge
    static constexpr int RowHeight = 24;
    static constexpr int Background = 0xF5F0DB;
    static constexpr int Outline = 0x1A2F36;
    static constexpr int Highlight = 0xFFD98A;  // behind the chosen row
    static constexpr int ProblemColour = 0xB02040;

    explicit OptionsPanel(MyProjectMain& owner);

    // A game key (the keyboard's, or what a pad's hat or stick gives). False once the panel is
    // left (Esc while not waiting); the caller then shows what it showed before.
    bool OnKey(int key);
    // A pad's button as the pad numbers it, before it gives keys. True when the panel took it
    // (waiting for a button, or B waiting for a key); other buttons give their keys.
    bool OnPadNumber(int number);
    // Draws the panel over the whole frame and asks for the frame to be shown.
    void Draw();

    int RowCount() const;
    int Chosen() const { return chosen; }
    bool IsWaiting() const { return waitingForKey || waitingForButton; }
    // The last refusal shown below the list; while the settings file's mistakes are shown there
    // instead (at first, and after a step on their row), every one of them; "" for none.
    std::string Message() const;
    // The settings file's mistakes: how many, and which one is drawn below the list (from 0).
    int MistakeCount() const { return static_cast<int>(mistakes.size()); }
    int ShownMistake() const { return shownMistake; }
    // The row whose value shows a refusal in place of its value ("caps lock: not kept"); -1 for none.
    int RefusedRow() const { return refusedRow; }

private:
    // Which kind of row the index is, and its place among its kind.
    Row KindOf(int row, int& index) const;
    // Changes the chosen row by `step` (-1 left, +1 right; Enter acts as +1 on the value rows).
    void Change(int step);
    void StartWaiting();
    void TakeKey(int physical);
    void TakeButton(int number);
    void BackToDefaults();
    // The window sizes offered, as scales of the frame.
    std::vector<double> WindowSizes() const;
    std::string LabelOf(int row) const;
    std::string ValueOf(int row) const;
    // Draws `text` wrapped into the panel's width from row `y` down to `bottom`.
    void DrawWrapped(const std::string& text, int y, int bottom, int colour);

    MyProjectMain& game;
    PlayerChoices& choices;  // the game's
    int chosen = 0;
    bool waitingForKey = false;
    bool waitingForButton = false;
    std::string message;  // a refusal or notice
    std::vector<std::string> mistakes;  // the settings file's, taken when the panel was made
    int shownMistake = 0;
    bool mistakesShown = false;  // drawn below the list (when no `message`)
    int refusedRow = -1;         // see RefusedRow
    std::string refusal;         // the value that row shows meanwhile
    PadHints hints;
};
