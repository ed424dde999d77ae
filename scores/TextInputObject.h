// The box in which the player types a name: digits and lower-case letters, Backspace, Enter.
#pragma once

#include "engine/video/DisplayableObject.h"

class TextInputObject : public DisplayableObject {
public:
    static constexpr int TextSize = 20;  // bytes, the terminating NUL included
    static constexpr int TextColour = 0x001111;
    static constexpr int HintColour = 0x666666;
    static constexpr int FieldColour = 0xFFFFFF;

    // Copies at most 19 characters of the initial text.
    TextInputObject(BaseEngine* engine, const char* initialText, int x, int y, int width, int height);

    // While editing: white field and hint; always: the text.
    void Draw() override;
    // Nothing moves by itself: the box asks for a redraw when a key or SetEditing changes it.
    void Advance(int time) override;

    // One key press (an SDL key symbol): the digit and letter keys append their character up to
    // 19 characters, Backspace removes the last, Enter ends editing, Esc ends editing and puts
    // back the text the box had when editing started; every other key is ignored.
    void HandleKey(int key);
    const char* GetText() const { return text; }
    // Starting to edit remembers the text, for Esc to put back.
    void SetEditing(bool flag);
    bool IsEditing() const { return editing; }

private:
    bool editing = false;
    char text[TextSize] = "";
    char textBeforeEditing[TextSize] = "";
};
