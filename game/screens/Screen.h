// What every screen of the game is: its objects, background, texts, sounds, keys and steps, shown by the game.
#pragma once

#include "game/GameState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/GamePads.h"
#include "game/ReplayPlayer.h"

class LeaderBoard;
class MyProjectMain;
class OptionsPanel;
class PlayField;
class ReplayRecorder;
class ScoreEntry;
class SoundOutput;
class TextInputObject;

// One screen of the game: the menu, a game in play, game over, the score table, a playback. The
// game (MyProjectMain) shows one screen at a time and hands it every engine hook; its ChangeState
// makes the screen of the new state (For, below), or keeps the current one when the screen shows
// that state too (a game and its pause). A screen owns what it shows, and builds it afresh each
// time the game's CreateObjects runs for it.
//
// Adding a screen: a class derived from this one in a file of its own, and a line in For when
// it is one of the game's states; a screen reached otherwise is handed to ChangeState.
class Screen {
public:
    explicit Screen(MyProjectMain& owner) : game(owner) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The screen that shows `state` when the game changes to it.
    static std::unique_ptr<Screen> For(GameState state, MyProjectMain& game);

    // --- Coming and going (ChangeState) ---
    // True when this screen also shows `next`, the state the game is about to change to: the
    // game then stays on it and Enter is called again. False by default: a new screen is made.
    virtual bool Keeps(GameState next) const;
    // The game has just changed to this screen's state from `previous`. By default it builds the
    // screen from nothing (the game's CreateObjects).
    virtual void Enter(GameState previous);
    // The game is about to show another screen: let go of what goes on outside the objects
    // (sounds, the key table). The screen's objects are freed with it.
    virtual void Leave() {}

    // --- What CreateObjects asks of it ---
    // Builds the screen's objects and lists them for drawing; the game has just made a fresh
    // score table. By default a screen has no objects.
    virtual void BuildObjects() {}
    // Frees the screen's objects; the engine has already forgotten them.
    virtual void FreeObjects() {}
    // Paints the engine's background surface: by default it is left as it is.
    virtual void PaintBackground() {}
    // The loops and the music of the screen just built: by default the calm music.
    virtual void StartSounds();
    // A new sound output, told the mute choice: what it plays for this screen (by default the
    // calm music).
    virtual void PlayOn(SoundOutput& output);

    // --- The engine's hooks, handed on by the game ---
    // Draws the screen's texts over the background just put on the screen.
    virtual void DrawTexts() {}
    // Draws what goes over the screen's objects, once they are drawn: the options, the pad's hints.
    virtual void DrawOver() {}
    // A key pressed (F11 never comes here, nor s unless the screen takes every key: the game
    // takes them in every screen).
    virtual void OnKey(int /*key*/) {}
    // True while the screen takes every key for itself: a name being typed, a key being chosen
    // in the options. By default, while its options (if any) wait for a key.
    virtual bool TakesEveryKey() const;
    // A pad's button, before it gives its keys: true when the screen has a use of its own for
    // it (the button then gives no key). By default none: the pad plays as the keyboard.
    virtual bool OnPad(GamePads::Button /*button*/) { return false; }
    // The pad's button numbered `number` as the pad sends it: by default OnPad with the button
    // the settings make of it (false when they make none).
    virtual bool OnPadNumber(int number);
    // The player picked up a pad or the keyboard (BaseEngine::IsPadInHand): a screen that shows
    // the one in hand draws again.
    virtual void ShowDevice();
    // The window lost the keyboard.
    virtual void OnFocusLost() {}
    // One 10 ms step, when one is due. Returns false when the screen does not take its turn (a
    // paused game), so that the first pass after it steps at once. By default the game clock and
    // the objects go on.
    virtual bool Step();
    // The sound on/off choice changed: show it where the screen shows it.
    virtual void ShowSoundChoice() {}

    // --- What a screen holds, for the game's accessors ---
    virtual PlayField* Field() const { return nullptr; }
    virtual TextInputObject* NameBox() const { return nullptr; }
    virtual bool IsPlayback() const { return false; }
    // The options shown over the screen, if any.
    virtual const OptionsPanel* Options() const { return nullptr; }
    // Whether a direction a pad holds is pressed again and again (KeyRepeat) on this screen: a
    // screen that chooses among many with the directions. By default while it shows options.
    virtual bool RepeatsHeldDirections() const { return Options() != nullptr; }

protected:
    // The game's own state, kept between screens.
    GameState State() const;
    int& Clock();
    int Score() const;
    int Level() const;
    SoundOutput& Output();
    LeaderBoard& Table();
    ReplayRecorder& Recorder();
    // A seed for a new game, from the game's seed source.
    unsigned NewSeed();
    // A new play field from `seed`, whose rules keep the game's score and level (PlayField).
    std::unique_ptr<PlayField> NewPlayField(unsigned seed);
    // The offered name, at most 19 characters.
    const char* PlayerName() const;
    void SetPlayerName(const char* name);
    // The scores of this run that the table's file could not take, and why the last was not.
    std::vector<ScoreEntry>& UnsavedScores();
    std::string& UnsavedReason();
    bool PlaybackLabels() const;
    void SetReplayOutcome(const ReplayPlayer::Outcome& outcome);

    // Changes the game's state (a new screen is made unless this one keeps it).
    void ChangeState(GameState next);
    // Shows `next` in the state the game is in (a screen reached otherwise than by a state), with a click.
    void Show(std::unique_ptr<Screen> next);
    // A change of state by a key: the change, then its click.
    void Go(GameState next);
    // Fills the background with `colour` and puts the data folder's picture `file` over it,
    // top-left at (0, 0); a picture that does not load leaves the fill alone.
    void PaintPicture(int colour, const char* file);

    MyProjectMain& game;
};
