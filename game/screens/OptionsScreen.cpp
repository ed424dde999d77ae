// The options reached from the menu: the panel's keys and buttons, and the way back.
#include "game/screens/OptionsScreen.h"

#include "game/MyProjectMain.h"

void OptionsScreen::PaintBackground() {
    PaintPicture(0x8AE2FF, "bg-home.jpg");
}

void OptionsScreen::DrawTexts() {
    panel.Draw();
}

void OptionsScreen::OnKey(int key) {
    if (!panel.OnKey(key))
        Go(GameState::Menu);
}

bool OptionsScreen::OnPadNumber(int number) {
    return panel.OnPadNumber(number);
}
