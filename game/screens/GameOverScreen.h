// Game over: the score, the best score unless beaten, the name box, and entering the score into the table.
#pragma once

#include "game/GameSounds.h"
#include "game/screens/PadHints.h"
#include "game/screens/PadNamePicker.h"
#include "game/screens/Screen.h"
#include "scores/TextInputObject.h"

#include <ctime>
#include <memory>

// The name box, offering the game's player name; the game-over picture, or the new-best one when
// the score beats the table's best; the score in large digits and, unless beaten, the best
// score. No music: the game-over sound (or the new-best one) once the loss has been heard.
// c edits the name (while editing, every key goes to the box); Enter and h enter the score, then
// start a new game or show the table; m goes to the menu without entering it; s turns the
// sound off or on. Nothing else leaves it: a score is never thrown away by Esc.
// With a pad: A and Y enter the score as Enter and h do, X picks a name (PadNamePicker), Back
// leaves for the menu without entering it.
class GameOverScreen : public Screen {
public:
    static constexpr int ScoreFontSize = 50;  // points, the final score
    // Game time between the end of a game and this screen's own sound, so that it follows the
    // sting or the fall instead of covering it.
    static constexpr int EndSoundDelay = 600;  // ms

    using Screen::Screen;

    void BuildObjects() override;
    void FreeObjects() override;
    void PaintBackground() override;
    void StartSounds() override;
    void PlayOn(SoundOutput& output) override;
    void DrawTexts() override;
    void DrawOver() override;
    void OnKey(int key) override;
    bool TakesEveryKey() const override;
    bool OnPad(GamePads::Button button) override;
    bool RepeatsHeldDirections() const override { return picker.IsActive(); }
    bool Step() override;
    TextInputObject* NameBox() const override { return nameBox.get(); }

private:
    // The game's score beats the best of the table as the file holds it.
    bool NewBest();
    // Copies the box's text into the player name and offers the score to the table, which saves
    // the file when the score gets in; the game then keeps its replay.
    void EnterScore();
    // Keeps the game just entered into the table as a replay (a failure only prints why).
    // `since`: when the score was about to be entered (see ReplayShelf::Prune).
    void KeepRecordedGame(const timespec& since);

    std::unique_ptr<TextInputObject> nameBox;
    PadNamePicker picker;  // active while a name is picked with the pad
    PadHints hints;
    int endSoundTime = -1;               // game clock at which the sound is due; -1: none
    Sound endSound = Sound::GameOver;    // NewBest or GameOver
};
