// The game: the shell that holds what outlives a screen and hands the engine's hooks to the screen shown.
#pragma once

#include "engine/BaseEngine.h"
#include "engine/input/KeyRepeat.h"
#include "game/GameState.h"
#include "game/PlayerChoices.h"
#include "game/PlayField.h"
#include "game/Replay.h"
#include "game/ReplayPlayer.h"
#include "game/ReplayRecorder.h"
#include "game/SoundOutput.h"
#include "game/screens/Screen.h"
#include "objects/SoundOffMark.h"
#include "scores/LeaderBoard.h"
#include "scores/ScoreEntry.h"
#include "scores/TextInputObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engine subclass that is the game. Each screen (the menu, a game in play with its pause,
// game over, the score table, a playback) is a class of its own in game/screens/, which owns
// what it shows and does the work of the engine's hooks while it is shown; this class holds the
// current screen and what outlives a screen: the game clock, the score and level of the current
// (or last) game, the offered name, the score table of the screen shown, the sound output, the
// player's choices (PlayerChoices: the settings file, sound on/off, volumes, window, keys), the
// recording of the game in play and the outcome of the last playback. The rules of play are the
// play field's (game/PlayField.h).
class MyProjectMain : public BaseEngine {
public:
    static constexpr const char* IconName = "icon.png";  // the window icon, in the data folder
    static constexpr int TextColour = 0x113344;

    MyProjectMain();
    ~MyProjectMain() override;

    // The engine's hooks, each handed to the current screen.
    int GetClock() override;  // the game clock
    void OnKeyDown(int key) override;
    void OnFocusLost() override;
    // A pad's button: the current screen takes it when it has a use of its own for it (Screen::OnPad),
    // else it gives its keys (InputBindings). Picking up a pad or the keyboard redraws the hints.
    bool OnPadButton(int button) override;
    void OnDeviceChanged() override;
    // F11's switch, merged with the presses that came while the last one was under way, and
    // remembered like any display choice (PlayerChoices::SwitchFullScreen).
    void OnFullScreenSwitch() override;
    // Takes the mute choice to start over with, and remembers a display choice made before
    // Start once the window shows it (PlayerChoices::WindowOpened).
    void OnWindowOpened() override;
    // Forgets the listed objects and frees the screen's.
    void DestroyObjects() override;
    // Builds the current screen from nothing: a fresh score table, the screen's objects, its
    // background and its sounds.
    int CreateObjects() override;
    void PaintBackground() override;
    void Step() override;
    void DrawTexts() override;
    // The objects, then what the screen draws over them.
    void DrawObjects() override;

    // Where each new play field takes its seed: the calendar time unless a test fixes it.
    void SetSeedSource(std::function<unsigned()> source);
    // Puts the game back where Start leaves a new one: the menu with a fresh table, the clocks,
    // score, level, offered name, mute choice and keys as they were then, no game recorded or
    // played back, no playback's outcome. The window, data folder, sound output, settings and
    // seed source stay. For tools that play many games in one process.
    void StartOver();

    // --- Sound and the player's choices ---
    // Where the game's sounds go: nowhere (a plain SoundOutput) until this is called; a null
    // output means nowhere again. The output is told the mute choice and the volumes, and the
    // current screen's music, at once.
    void SetSoundOutput(std::unique_ptr<SoundOutput> output);
    // Opens the engine's SoundPlayer and makes it the sound output. Without an audio device or
    // with files missing the player has said so on standard error and plays what it can.
    void OpenSound();
    // The settings file, sound on/off, volumes, window, keys and pad buttons (PlayerChoices).
    PlayerChoices& Choices() { return choices; }

    // --- Playbacks (game/screens/PlaybackScreen.h) ---
    // Plays `replay` back through the game loop on a screen of its own (PlaybackScreen says
    // what it shows and which keys steer it). When the replayed game is lost, has run past its
    // recorded end or is stopped, the game goes back to the table (AtEnd::BackToTable) or ends
    // its loop (AtEnd::Quit). `tableRow` is the table's row it belongs to, -1 for none. With
    // `drawFrom` at 0 or more, drawing is held (HoldDrawing) until the step with that game clock,
    // from which on every frame is drawn: the playback then runs as fast as its steps alone, and
    // the last frame is still the one a drawn playback ends on, provided the game ends after it.
    void WatchReplay(Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow = -1, int drawFrom = -1);
    // Whether playbacks from the table carry their label (they do unless told otherwise); a
    // test that compares a playback with its game frame for frame turns it off.
    void ShowPlaybackLabels(bool shown) { playbackLabels = shown; }
    bool IsWatching() const { return current->IsPlayback(); }
    // How the last playback ended; none before the first ends.
    const std::optional<ReplayPlayer::Outcome>& GetReplayOutcome() const { return replayOutcome; }

    GameState GetState() const { return state; }
    // Of the game in play, else of the last game.
    int GetScore() const { return score; }
    int GetLevel() const { return level; }
    const char* GetPlayerName() const { return playerName; }

protected:
    // The screen shown, for subclasses that look inside (tests, tools).
    Screen& Shown() const { return *current; }

    // The one routine that changes the screen, and the only writer of `state`: it leaves the
    // current state, writes the new one and enters it. The screen shown stays when it keeps the
    // new state (a game and its pause); else `next` is shown, or when none is given the new
    // state's own screen (Screen::For), built from nothing.
    void ChangeState(GameState newState, std::unique_ptr<Screen> next = nullptr);

    int gameClock = 0;              // ms of game time; +10 per step in every state but Paused
    int score = 0;                  // scrolling steps of the current game, raised by its play field
    int level = 1;                  // +1 every 200 points, raised by the play field
    char playerName[20] = "trund";  // offered in the name box; at most 19 characters
    std::unique_ptr<LeaderBoard> leaderBoard;  // made fresh by every CreateObjects

private:
    friend class Screen;  // the screens' way to what the game keeps for them (Screen.h)

    GameState state = GameState::Menu;
    std::unique_ptr<Screen> current;  // never null
    // Screens left during the hook that is running: freed once it has returned, for a screen
    // may change the state and go on with its own work.
    std::vector<std::unique_ptr<Screen>> leftScreens;
    std::function<unsigned()> seedSource;
    std::unique_ptr<SoundOutput> sound = std::make_unique<SoundOutput>();  // never null
    // Told each new sound output; a change of the mute choice is shown on the current screen.
    PlayerChoices choices;  // made by the constructor, which gives it the output and the screen
    ReplayRecorder recorder;             // the game in play, unless it is a playback
    // The scores of this run that the table's file could not take, shown in the table until the
    // program ends, and why the last of them was not saved.
    std::vector<ScoreEntry> unsavedScores;
    std::string unsavedReason;
    bool playbackLabels = true;
    std::optional<ReplayPlayer::Outcome> replayOutcome;
    KeyRepeat heldDirections;  // the pad's held directions, on the screens that repeat them

    // Presses again the directions a pad holds, on a screen that repeats them (KeyRepeat).
    void RepeatHeldDirections();
};
