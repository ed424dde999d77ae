// The game: its states and keys, the play field, the play step, respawning and bees.
#pragma once

#include "engine/BaseEngine.h"
#include "engine/Settings.h"
#include "engine/SoundOutput.h"
#include "game/GameState.h"
#include "game/PlayField.h"
#include "game/Replay.h"
#include "game/ReplayPlayer.h"
#include "game/ReplayRecorder.h"
#include "scores/LeaderBoard.h"
#include "scores/ReplayShelf.h"
#include "scores/TextInputObject.h"

#include <SDL.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

// The engine subclass that is the game. It owns what each state shows (the play field while a
// game is in play or paused, the name box at game over) and, in every state, a score table; the
// engine only borrows them for drawing and advancing.
//
// Its sources are split by concern: MyProjectMainStates.cpp (states, keys, backgrounds, texts),
// MyProjectMainPlayField.cpp (building a play field), MyProjectMainStep.cpp (the 10 ms step),
// MyProjectMainRespawn.cpp (pebbles, meteors and skies coming back, bees), MyProjectMainSound.cpp
// (what is heard when, and the sound on/off choice), MyProjectMainReplays.cpp (recording every game,
// keeping it with its score, playing kept games back).
class MyProjectMain : public BaseEngine {
public:
    static constexpr const char* IconName = "icon.png";  // the window icon, in the data folder
    static constexpr int TextColour = 0x113344;

    MyProjectMain();
    ~MyProjectMain() override;

    int GetClock() override;  // the game clock
    void OnKeyDown(int key) override;
    void OnFocusLost() override;
    // Forgets the listed objects and frees the play field and the name box.
    void DestroyObjects() override;
    int CreateObjects() override;
    void PaintBackground() override;
    void Step() override;
    void DrawTexts() override;

    // Where each new play field seeds rand(): the calendar time unless a test fixes it.
    void SetSeedSource(std::function<unsigned()> source);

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
    // or cannot be read). Call it before Start for the window to open as the file says.
    void UseSettings(std::unique_ptr<Settings> file);
    // The player's choice of window (a scale of 1 to 4, or full screen): taken at once, before
    // or after Start, and remembered in the settings file when there is one.
    void ChooseDisplay(int scale, bool fullScreen);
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
    void WatchReplay(Replay replay, ReplayPlayer::AtEnd atEnd, int tableRow = -1);
    bool IsWatching() const { return player != nullptr; }
    // How the last playback ended; none before the first ends.
    const std::optional<ReplayPlayer::Outcome>& GetReplayOutcome() const { return replayOutcome; }

    GameState GetState() const { return state; }
    int GetScore() const { return score; }
    int GetLevel() const { return level; }
    const char* GetPlayerName() const { return playerName; }

protected:
    // What each state holds, for subclasses that look inside (tests, tools); null where the
    // state has none.
    PlayField* Field() const { return field.get(); }
    LeaderBoard* Board() const { return leaderBoard.get(); }
    TextInputObject* NameBox() const { return nameBox.get(); }
    SDL_Rect& PlacementRect() { return placementRect; }
    void SetScore(int value) { score = value; }
    void SetLevel(int value) { level = value; }
    void SetClock(int value) { gameClock = value; }
    // Copies at most 19 characters.
    void SetPlayerName(const char* name);

    // States and keys
    void ChangeState(GameState newState);
    // p: a game in play pauses, a paused one goes on; nothing in the other states.
    void TogglePause();
    void EnterScore();

    // Play field
    void BuildPlayField();
    float LevelFactor() const;
    void PlacePebbleAboveTop(int& newX, int& newY);
    void PlaceMeteorAboveTop(int& newX, int& newY);

    // Play step
    void CheckCollisions();
    void ScrollScene();

    // Respawn and bees
    void RecyclePebbles();
    void RecycleMeteors();
    void WrapBackgrounds();
    void UpdateBees();

    // Sound: what the step compares with, taken before it.
    struct StepSoundState {
        bool superJumpArmed = false;
        bool superJumpAvailable = false;
        int level = 1;
    };
    StepSoundState SoundStateBeforeStep() const;
    void SoundsOfHero(const StepSoundState& before);
    void SoundOfLoss();
    void SoundsOfClimb(const StepSoundState& before);
    void UpdateBuzz();
    void StartSoundsOfState();
    void PlayEndSoundWhenDue();
    void ToggleSound();
    // Replays
    const ReplayRecorder& Recorder() const { return recorder; }
    // The replay file of each row of the table shown (path "" for none).
    const ReplayShelf::Rows& TableReplays() const { return tableReplays; }

private:
    void BuildGameOverObjects();
    void BuildHighScoreObjects();
    // One step of game time: the clock, the objects and, in play, the play logic.
    void PlayOneStep();

    // Replays (MyProjectMainReplays.cpp)
    // The seed of a new play field: the replay's while one is played back, else a new one from
    // the seed source, whose game is then recorded from the current game clock.
    unsigned SeedForNewField();
    // Before a step of play, at its game clock: records the keys the hero is about to read, or
    // puts the replay's into the driving key table. False when a replay has run past its
    // recorded end: it has stopped, and the step must not run.
    bool TakeStepKeys();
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

    GameState state = GameState::Menu;
    int gameClock = 0;                // ms of game time; +10 per step in every state but Paused
    int score = 0;                    // scrolling steps of the current game
    int level = 1;                    // +1 every 200 points
    char playerName[20] = "trund";    // offered in the name box; at most 19 characters
    SDL_Rect placementRect{0, 0, 0, 0};  // x, y: reference pebble; w: range of pebble x; h: gap bound
    std::unique_ptr<PlayField> field;          // Playing and Paused
    std::unique_ptr<TextInputObject> nameBox;  // GameOver
    std::unique_ptr<LeaderBoard> leaderBoard;  // made fresh by every CreateObjects
    std::function<unsigned()> seedSource;
    std::unique_ptr<SoundOutput> sound = std::make_unique<SoundOutput>();  // never null
    std::unique_ptr<Settings> settings;  // null: the sound choice is not remembered
    bool muted = false;
    bool buzzing = false;                // the buzz was asked for by the last play step
    int endSoundTime = -1;               // game clock at which the game-over sound is due; -1: none
    Sound endSound = Sound::GameOver;    // the game-over screen's sound: NewBest or GameOver
    ReplayRecorder recorder;                 // the game in play, unless it is a playback
    std::unique_ptr<ReplayPlayer> player;    // the replay played back, if any
    ReplayShelf::Rows tableReplays;          // of the table shown
    std::optional<ReplayPlayer::Outcome> replayOutcome;
};
