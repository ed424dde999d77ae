// The pad's name picker: the offered character, its keys handed to the name box, and its line of help.
#include "game/screens/PadNamePicker.h"

#include "engine/input/GameKeys.h"
#include "scores/TextInputObject.h"

#include <cstring>
#include <string>

namespace {

int CharacterCount() {
    return static_cast<int>(std::strlen(PadNamePicker::Characters));
}

}  // namespace

void PadNamePicker::Start(TextInputObject& nameBox) {
    box = &nameBox;
    offered = 0;
    box->SetEditing(true);
}

bool PadNamePicker::OnKey(int key) {
    if (box == nullptr)
        return false;
    switch (key) {
    case Key::Up:
        offered = (offered + CharacterCount() - 1) % CharacterCount();
        return true;
    case Key::Down:
        offered = (offered + 1) % CharacterCount();
        return true;
    case Key::Right:
        Type(Key::ForCharacter(Offered()));
        return true;
    case Key::Left:
        Type(Key::Backspace);
        return true;
    default:
        break;
    }
    // The keyboard's own typing is the box's; Enter or Esc there ends the picker with the editing.
    return false;
}

bool PadNamePicker::OnPad(GamePads::Button button) {
    switch (button) {
    case GamePads::Button::A:
        Type(Key::ForCharacter(Offered()));
        break;
    case GamePads::Button::X:
        Type(Key::Backspace);
        break;
    case GamePads::Button::Start:
        Type(Key::Enter);
        break;
    case GamePads::Button::B:
        Type(Key::Escape);
        break;
    default:
        break;
    }
    return true;
}

void PadNamePicker::Type(int key) {
    box->HandleKey(key);
    if (!box->IsEditing())
        box = nullptr;
}

std::vector<PadHints::Hint> PadNamePicker::Hints() const {
    return {{PadHints::Glyph::DPad, std::string("letter: ") + Offered()},
            {PadHints::Glyph::A, std::string("add ") + Offered()},
            {PadHints::Glyph::X, "remove the last"},
            {PadHints::Glyph::Start, "done"},
            {PadHints::Glyph::B, "put the name back"}};
}
