// The name entry box: typing a name with digits and lower-case letters, and drawing the field.
#include "scores/TextInputObject.h"

#include "engine/BaseEngine.h"
#include "engine/input/GameKeys.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int HintFontSize = 11;  // points
constexpr int HintOffsetY = 50;   // from the box's top to the hint, below the field
constexpr int TextInset = 10;     // from the box's top-left corner to the text

}  // namespace

TextInputObject::TextInputObject(BaseEngine* owner, const char* initialText, int left, int top,
                                 int boxWidth, int boxHeight)
    : DisplayableObject(owner) {
    PlaceAt(left, top, boxWidth, boxHeight);
    if (initialText != nullptr)
        std::snprintf(text, sizeof text, "%s", initialText);
}

void TextInputObject::Advance(int /*time*/) {}

void TextInputObject::SetEditing(bool flag) {
    if (flag != editing)
        RequestRedraw();
    if (flag && !editing)
        std::memcpy(textBeforeEditing, text, sizeof text);
    editing = flag;
}

void TextInputObject::HandleKey(int key) {
    const size_t length = std::strlen(text);
    // A digit or letter key types its one character, the same text SDL's key naming gives it.
    const char typed = Key::CharacterOf(key);
    if (typed != '\0') {
        if (length < TextSize - 1) {
            text[length] = typed;
            text[length + 1] = '\0';
            RequestRedraw();
        }
    } else if (key == Key::Backspace) {
        if (length > 0) {
            text[length - 1] = '\0';
            RequestRedraw();
        }
    } else if (key == Key::Enter) {
        SetEditing(false);
    } else if (key == Key::Escape && editing) {
        if (std::strcmp(text, textBeforeEditing) != 0)
            RequestRedraw();
        std::memcpy(text, textBeforeEditing, sizeof text);
        SetEditing(false);
    }
}

void TextInputObject::Draw() {
    if (editing) {
        engine->FillRect(x, y, x + width - 1, y + height - 1, FieldColour);
        engine->DrawText(x, y + HintOffsetY, "Press enter to save changes", HintColour,
                         engine->DataFont(HintFontSize));
    }
    engine->DrawText(x + TextInset, y + TextInset, text, TextColour);
    RecordDrawnArea();
}
