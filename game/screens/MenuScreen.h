// The menu: the home picture, the sound-off mark, and the keys that start a game, show the table or quit.
#pragma once

#include "game/screens/Screen.h"
#include "game/screens/PadHints.h"
#include "objects/SoundOffMark.h"

// No object; the home picture over a sky-blue fill; the calm music. Enter starts a game, h shows
// the table, s turns the sound off or on (the mark in the top-right corner says it is off), o
// (the pad's Back) shows the options, Esc and q quit. The pad's B asks first ("Quit the game?"
// drawn over the menu): B again or A quits, any other button, direction or key stays.
class MenuScreen : public Screen {
public:
    using Screen::Screen;

    void PaintBackground() override;
    void DrawTexts() override;
    void DrawOver() override;
    void OnKey(int key) override;
    bool OnPad(GamePads::Button button) override;
    void ShowSoundChoice() override;

    // Whether the question of the pad's B is shown.
    bool IsAskingToQuit() const { return askingToQuit; }

private:
    // Draws the question over the middle of the menu, as the options panel is drawn.
    void DrawQuestion();

    SoundOffMark soundOffMark;
    PadHints hints;
    PadHints questionHints;
    bool askingToQuit = false;
};
