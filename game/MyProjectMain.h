// The game: its states and keys, the play field, the play step, respawning and bees.
#pragma once

#include "engine/BaseEngine.h"
#include "engine/Settings.h"
#include "engine/SoundOutput.h"
#include "game/GameState.h"
#include "game/PlayField.h"
#include "scores/LeaderBoard.h"
#include "scores/TextInputObject.h"

#include <SDL.h>

#include <functional>
#include <memory>

// The engine subclass that is the game. It owns what each state shows (the play field while a
// game is in play or paused, the name box at game over) and, in every state, a score table; the
// engine only borrows them for drawing and advancing.
//
// Its sources are split by concern: MyProjectMainStates.cpp (states, keys, backgrounds, texts),
// MyProjectMainPlayField.cpp (building a play field), MyProjectMainStep.cpp (the 10 ms step),
// MyProjectMainRespawn.cpp (pebbles, meteors and skies coming back, bees), MyProjectMainSound.cpp
// (what is heard when, and the sound on/off choice).
class MyProjectMain : public BaseEngine {
public:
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

private:
    void BuildGameOverObjects();
    void BuildHighScoreObjects();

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
};
