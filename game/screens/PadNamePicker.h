// Picking a name with a pad alone: a letter chosen with up and down and handed to the name box as its key.
#pragma once

#include "engine/input/GamePads.h"
#include "game/screens/PadHints.h"

#include <vector>

class TextInputObject;

// The name box's own keys do the typing, so a name picked with the pad obeys the box's rules
// exactly: the same letters and digits, the same length, Esc's name put back. Up and down (the
// D-pad, the stick) choose the next character among a to z and 0 to 9; right or A adds it, left
// or X removes the last; Start ends the editing as Enter does, B as Esc does. The box is
// borrowed and edited while the picker is active.
class PadNamePicker {
public:
    static constexpr const char* Characters = "abcdefghijklmnopqrstuvwxyz0123456789";

    // Starts editing the box, the next character offered being `a`.
    void Start(TextInputObject& box);
    bool IsActive() const { return box != nullptr; }
    // A game key while active: true when the picker took it (the arrows); others go to the box.
    bool OnKey(int key);
    // A pad button while active: true (every button is the picker's while it is).
    bool OnPad(GamePads::Button button);
    // The picker's buttons, the character offered among them.
    std::vector<PadHints::Hint> Hints() const;
    char Offered() const { return Characters[offered]; }

private:
    // Hands the box a key; the picker ends with the box's editing.
    void Type(int key);

    TextInputObject* box = nullptr;  // borrowed; null while inactive
    int offered = 0;                 // index into Characters
};
