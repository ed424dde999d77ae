// The options reached from the menu: the options list over the home picture, back to the menu with Esc or B.
#pragma once

#include "game/screens/OptionsPanel.h"
#include "game/screens/Screen.h"

// Shown in the Menu state, in place of the menu, until the player goes back to it; the calm
// music goes on. What it offers and how it is steered is the OptionsPanel's.
class OptionsScreen : public Screen {
public:
    explicit OptionsScreen(MyProjectMain& owner) : Screen(owner), panel(owner) {}

    void PaintBackground() override;
    void DrawTexts() override;
    void OnKey(int key) override;
    bool OnPadNumber(int number) override;
    const OptionsPanel* Options() const override { return &panel; }

private:
    OptionsPanel panel;
};
