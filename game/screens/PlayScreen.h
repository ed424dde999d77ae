// A game in play and its pause: the player's keys drive the hero, the game is recorded, a loss ends it.
#pragma once

#include "game/screens/FieldScreen.h"
#include "game/screens/OptionsPanel.h"
#include "game/screens/PadHints.h"

#include <memory>

// Playing: each step the hero reads the player's arrows and space bar, recorded for the replay
// kept with the score; a lost game goes to game over. p and Esc pause (a window that loses the
// keyboard pauses too) and, paused, go on again; m leaves a paused game for the menu; s turns
// the sound off or on; o shows the options over the paused game until Esc.
// With a pad: Start and B pause and go on; paused, Y leaves for the menu and Back shows the
// options.
class PlayScreen : public FieldScreen {
public:
    using FieldScreen::FieldScreen;

    void OnKey(int key) override;
    void OnFocusLost() override;
    bool Step() override;
    bool OnPad(GamePads::Button button) override;
    bool OnPadNumber(int number) override;
    void DrawOver() override;
    const OptionsPanel* Options() const override { return options.get(); }

protected:
    // A new seed from the game's seed source, whose game is recorded from the current clock.
    unsigned SeedForNewField() override;

private:
    void OpenOptions();

    std::unique_ptr<OptionsPanel> options;  // shown over a paused game while set
    PadHints hints;
};
