// The score table: its rows with the marks of the kept replays, and the keys that play a row's replay back.
#pragma once

#include "game/screens/PadHints.h"
#include "game/screens/Screen.h"
#include "scores/ReplayShelf.h"

// The table as the file holds it, with this run's scores the file could not take, and a mark on
// every row whose game is kept as a replay; the table picture; the calm music. 1 to 9 and 0
// play back the replay of rows 1 to 10 (a row without one does nothing; one that cannot be
// played says why under the table); Enter starts a game; m and Esc go to the menu; q quits; s
// turns the sound off or on.
// With a pad: up and down choose a row, framed; X plays back its replay (the first row's until
// one is chosen); A starts a game; B goes to the menu.
class HighScoresScreen : public Screen {
public:
    using Screen::Screen;

    void BuildObjects() override;
    void PaintBackground() override;
    bool RepeatsHeldDirections() const override { return true; }
    void OnKey(int key) override;
    bool OnPad(GamePads::Button button) override;
    void DrawTexts() override;
    void DrawOver() override;
    int ChosenRow() const { return chosenRow; }

private:
    // A row's key: plays back its replay, or says under the table why it cannot.
    void PlayRow(int row);

    ReplayShelf::Rows tableReplays;
    PadHints hints;
    int chosenRow = -1;  // the row the pad chose; -1 until it chose one  // the replay file of each row (path "" for none)
};
