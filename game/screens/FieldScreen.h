// A game on the screen, in play or paused: its play field, the pause, the buzz and the sounds of each step.
#pragma once

#include "game/PlayField.h"
#include "game/screens/Screen.h"

#include <memory>

// What a game in play and a playback of a kept game have in common: the play field, built from
// the seed the screen gives (SeedForNewField) and owned here; the play background; the sounds
// the play step reports; and the pause. The screen shows Playing and Paused: pausing keeps the
// play field, shows the dashboard's pause picture with PausedText over it, and holds the music
// and the buzz; going on lets them go on. Derived screens say where the seed and the hero's keys
// come from and what a lost game leads to.
class FieldScreen : public Screen {
public:
    // The pause screen's text. It reads as letters typed at random because it is exactly that: a
    // stand-in of the game's first version that players have seen on every pause since, and the
    // frames of a paused game (the replays' checksums among them) hold it.
    static constexpr const char* PausedText = "sldklsklksdlkslkdlk";
    static constexpr int PausedTextX = 100;
    static constexpr int PausedTextY = 300;

    using Screen::Screen;

    bool Keeps(GameState next) const override;
    // A game paused or going on again; else the screen is built from nothing.
    void Enter(GameState previous) override;
    void Leave() override;
    void BuildObjects() override;
    void FreeObjects() override;
    void PaintBackground() override;
    void StartSounds() override;
    void PlayOn(SoundOutput& output) override;
    void DrawTexts() override;
    void ShowSoundChoice() override;
    PlayField* Field() const override { return field.get(); }

    // A new game: its play field, from SeedForNewField, listed for drawing. The field starts the
    // game's score at 0 and its level at 1, and is the one that raises them.
    void BuildPlayField();

protected:
    // The seed of the next play field.
    virtual unsigned SeedForNewField() = 0;
    bool IsPaused() const { return State() == GameState::Paused; }
    // The sounds of what the play step reported, in the order it found it.
    void SoundsOfStep(const PlayField::Events& events);
    void StopBuzz();

    std::unique_ptr<PlayField> field;

private:
    bool buzzing = false;  // the buzz was asked for by the last play step
};
