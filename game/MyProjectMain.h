// The game: its states and keys, the play field, the play step, respawning and bees.
#pragma once

#include "engine/BaseEngine.h"
#include "engine/Settings.h"
#include "game/SoundOutput.h"
#include "game/GameState.h"
#include "game/PlayField.h"
#include "game/Replay.h"
#include "game/ReplayPlayer.h"
#include "game/ReplayRecorder.h"
#include "objects/SoundOffMark.h"
#include "scores/LeaderBoard.h"
#include "scores/ReplayShelf.h"
#include "scores/TextInputObject.h"

#include <SDL.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engine subclass that is the game. It owns what each state shows (the play field while a
// game is in play or paused, the name box at game over) and, in every state, a score table; the
// engine only borrows them for drawing and advancing.
//
// Its sources are split by concern: MyProjectMainStates.cpp (every change of screen in one
// routine, each state's objects, background, music and texts side by side, and the keys),
// MyProjectMainStep.cpp (the 10 ms step: the play field's step and what the game does with its
// report), MyProjectMainSound.cpp (what is heard when, and the player's sound and window
// choices), MyProjectMainReplays.cpp (recording every game, keeping it with its score, playing
// kept games back). The rules of play are the play field's (game/PlayField.h).
class MyProjectMain : public BaseEngine {
public:
    static constexpr const char* IconName = "icon.png";  // the window icon, in the data folder
    static constexpr int TextColour = 0x113344;

    MyProjectMain();
    ~MyProjectMain() override;

    int GetClock() override;  // the game clock
    void OnKeyDown(int key) override;
    void OnFocusLost() override;
    // F11's switch, merged with the presses that came while the last one was under way, and
    // remembered like any display choice.
    void OnFullScreenSwitch() override;
    // Remembers a display choice made before Start once the window shows it.
    void OnWindowOpened() override;
    // Forgets the listed objects and frees the play field and the name box.
    void DestroyObjects() override;
    int CreateObjects() override;
    void PaintBackground() override;
    void Step() override;
    void DrawTexts() override;

    // Where each new play field takes its seed: the calendar time unless a test fixes it.
    void SetSeedSource(std::function<unsigned()> source);
    // Puts the game back where Start leaves a new one: the menu with a fresh table, the clocks,
    // score, level, offered name, mute choice and keys as they were then, no game recorded or
    // played back, no playback's outcome. The window, data folder, sound output, settings and
    // seed source stay. For tools that play many games in one process.
    void StartOver();
    int PrepareGame() override;

    // --- Sound ---
    // Where the game's sounds go: nowhere (a plain SoundOutput) until this is called; a null
    // output means nowhere again. The output is told the mute choice and the current state's
    // music at once.
    void SetSoundOutput(std::unique_ptr<SoundOutput> output);
    // Opens the engine's SoundPlayer and makes it the sound output. Without an audio device or
    // with files missing the player has said so on standard error and plays what it can.
    void OpenSound();
    // Remembers the sound on/off choice and the window's scale and full screen in this file from
    // now on, and takes the choices it holds (sound on, scale 1 in a window, when it holds none
    // or cannot be read), with the keys and pad buttons it sets (see InputBindings), and the
    // music's and effects' volumes it holds (0 to 10; 10 when it holds none). Call it before
    // Start for the window to open as the file says.
    void UseSettings(std::unique_ptr<Settings> file);
    // The player's choice of window (a scale of 1 to 4, whole or between, or full screen): taken at once, before
    // or after Start, and remembered in the settings file when there is one once the window
    // shows it (a choice made before Start, when Start has opened the window; full screen that
    // the screen cannot show is never remembered).
    void ChooseDisplay(double scale, bool fullScreen);
    // Mutes or unmutes for this run, without writing the settings (the `s` key writes them).
    void SetMuted(bool mute);
    bool IsMuted() const { return muted; }
    // Plays `replay` back through the game loop: a play field from its seed at its game clock,
    // the hero driven by its keys step by step, the status bar as in play. The player's own keys
    // then only steer the playback: p pauses it, m or Esc stops it, the right arrow held plays
    // two steps per step. When the replayed game is lost, has run past its recorded end or is
    // stopped, the game goes back to the table (AtEnd::BackToTable; a replay that played
    // differently says so under it) or ends its loop (AtEnd::Quit). `tableRow` is the table's
    // row it belongs to, -1 for none.
    //
    // A playback from the table (AtEnd::BackToTable) is labelled in its bottom-left corner with
    // the player's name, the score and "replay", and when it ends by itself its last frame stays
    // for EndHoldSteps steps (or until a key) before the table comes back. The pause screen of
    // every playback shows the playback's own keys.
    void WatchReplay(Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow = -1);
    static constexpr int EndHoldSteps = 200;  // 2 s of steps
    // Whether playbacks from the table carry their label (they do unless told otherwise); a
    // test that compares a playback with its game frame for frame turns it off.
    void ShowPlaybackLabels(bool shown) { playbackLabels = shown; }
    bool IsWatching() const { return player != nullptr; }
    // Holds drawing (HoldDrawing) until the playback reaches the step with game clock `clock`,
    // from which on every frame is drawn: playback then runs as fast as its steps alone, and the
    // last frame is still the one a drawn playback ends on, provided the game ends after `clock`.
    void HoldDrawingUntil(int clock);
    // How the last playback ended; none before the first ends.
    const std::optional<ReplayPlayer::Outcome>& GetReplayOutcome() const { return replayOutcome; }

    GameState GetState() const { return state; }
    // Of the game in play, else of the last game.
    int GetScore() const { return field != nullptr ? field->score : score; }
    int GetLevel() const { return field != nullptr ? field->level : level; }
    const char* GetPlayerName() const { return playerName; }

protected:
    // What each state holds, for subclasses that look inside (tests, tools); null where the
    // state has none.
    PlayField* Field() const { return field.get(); }
    LeaderBoard* Board() const { return leaderBoard.get(); }
    TextInputObject* NameBox() const { return nameBox.get(); }
    void SetScore(int value) { score = value; }
    void SetLevel(int value) { level = value; }
    void SetClock(int value) { gameClock = value; }
    // Copies at most 19 characters.
    void SetPlayerName(const char* name);

    // The one routine that changes the screen: it leaves the current state, writes the new one
    // and enters it (see MyProjectMainStates.cpp). Playing and Paused go back and forth without
    // a new play field; every other change builds the new state's objects afresh.
    void ChangeState(GameState newState);
    // p: a game in play pauses, a paused one goes on; nothing in the other states.
    void TogglePause();
    void EnterScore();

    // A new game: its play field, from a new seed (recorded) or the replay's, listed for drawing.
    void BuildPlayField();

    // Sound
    // The sounds of what the play step reported, in the order it found it.
    void SoundsOfStep(const PlayField::Events& events);
    void StartSoundsOfState();
    void PlayEndSoundWhenDue();
    // Writes the window's scale and full screen as they are now into the settings file.
    void RememberDisplay();
    void ToggleSound();
    // The sound-off mark: in the status bar of a play field, and drawn over the menu.
    void ShowSoundChoice();
    void DrawSoundOffMark();
    // Replays
    const ReplayRecorder& Recorder() const { return recorder; }
    // The replay file of each row of the table shown (path "" for none).
    const ReplayShelf::Rows& TableReplays() const { return tableReplays; }

private:
    // Entering and leaving each state (MyProjectMainStates.cpp).
    void LeaveState(GameState next);
    void EnterState(GameState previous);
    void BuildGameOverObjects();
    void BuildHighScoreObjects();
    // One step of game time: the clock, the objects and, in play, the play field's step.
    void PlayOneStep();

    // Replays (MyProjectMainReplays.cpp)
    // The seed of a new play field: the replay's while one is played back, else a new one from
    // the seed source, whose game is then recorded from the current game clock.
    unsigned SeedForNewField();
    // Before a step of play, at its game clock: the keys the hero reads, the player's (recorded)
    // or the replay's. False when a replay has run past its recorded end: it has stopped, and
    // the step must not run.
    bool TakeStepKeys(PlayField::HeroKeys& keys);
    // A pass in which the game stays paused.
    void NotePaused();
    // The step lost the game: the recording ends, or the playback; then the next screen.
    void GameLost();
    // A playback in play with the right arrow held: one more step in this pass.
    bool WatchingFast() const;
    // A key pressed while a replay is played back: only the playback's own keys act.
    void OnWatchKey(int key);
    // A key pressed in the table: 1 to 9 and 0 play back the replay of rows 1 to 10. True when
    // the key is one of them (a row without a replay then does nothing).
    bool OnTableKey(int key);
    // Finds the replays of the table's rows and marks them.
    void MarkTableReplays();
    // Keeps the game just entered into the table as a replay (a failure only prints why).
    // `since`: when the score was about to be entered (see ReplayShelf::Prune).
    void KeepRecordedGame(const timespec& since);
    void StopWatching(const ReplayPlayer::Outcome& outcome);
    // The label and the pause picture of the playback just started.
    void MarkPlayback();
    // A playback ended by itself: a playback from the table holds its last frame first.
    void EndPlayback(const ReplayPlayer::Outcome& outcome);
    // Counts a step of the hold on a playback's last frame; false when there is no hold.
    bool HoldingPlaybackEnd();

    GameState state = GameState::Menu;
    int gameClock = 0;                // ms of game time; +10 per step in every state but Paused
    int score = 0;                    // scrolling steps of the current game
    int level = 1;                    // +1 every 200 points
    char playerName[20] = "trund";    // offered in the name box; at most 19 characters
    std::unique_ptr<PlayField> field;          // Playing and Paused
    std::unique_ptr<TextInputObject> nameBox;  // GameOver
    std::unique_ptr<LeaderBoard> leaderBoard;  // made fresh by every CreateObjects
    std::function<unsigned()> seedSource;
    std::unique_ptr<SoundOutput> sound = std::make_unique<SoundOutput>();  // never null
    std::unique_ptr<Settings> settings;  // null: the sound choice is not remembered
    bool displayChoiceDue = false;        // ChooseDisplay before Start: remembered once the window opens
    bool wantedFullScreenChoice = false;  // what that choice asked for
    bool muted = false;
    bool mutedAtStart = false;           // the mute choice when Start prepared the game
    int musicVolume = SoundOutput::FullVolume;    // 0 to 10, from the settings file
    int effectsVolume = SoundOutput::FullVolume;  // 0 to 10, from the settings file
    bool buzzing = false;                // the buzz was asked for by the last play step
    int endSoundTime = -1;               // game clock at which the game-over sound is due; -1: none
    Sound endSound = Sound::GameOver;    // the game-over screen's sound: NewBest or GameOver
    ReplayRecorder recorder;                 // the game in play, unless it is a playback
    std::unique_ptr<ReplayPlayer> player;    // the replay played back, if any
    ReplayShelf::Rows tableReplays;          // of the table shown
    // The scores of this run that the table's file could not take, shown in the table until the
    // program ends, and why the last of them was not saved.
    int drawingHeldUntil = -1;  // see HoldDrawingUntil; -1 when drawing is not held for a playback
    std::vector<ScoreEntry> unsavedScores;
    std::string unsavedReason;
    std::optional<ReplayPlayer::Outcome> replayOutcome;
    bool playbackLabels = true;
    std::optional<ReplayPlayer::Outcome> heldOutcome;  // the ended playback whose last frame is held
    int holdSteps = 0;                                 // steps of the hold still to go
    SoundOffMark menuSoundOffMark;
};
