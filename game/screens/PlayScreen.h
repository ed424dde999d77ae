// A game in play and its pause: the player's keys drive the hero, the game is recorded, a loss ends it.
#pragma once

#include "game/screens/FieldScreen.h"

// Playing: each step the hero reads the player's arrows and space bar, recorded for the replay
// kept with the score; a lost game goes to game over. p and Esc pause (a window that loses the
// keyboard pauses too) and, paused, go on again; m leaves a paused game for the menu; s turns
// the sound off or on.
class PlayScreen : public FieldScreen {
public:
    using FieldScreen::FieldScreen;

    void OnKey(int key) override;
    void OnFocusLost() override;
    bool Step() override;

protected:
    // A new seed from the game's seed source, whose game is recorded from the current clock.
    unsigned SeedForNewField() override;
};
