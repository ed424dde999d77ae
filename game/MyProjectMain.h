// The game: its states and keys, the play field, the play step, respawning and bees.
#pragma once

#include "engine/BaseEngine.h"
#include "game/GameState.h"

#include <SDL.h>

#include <functional>
#include <memory>

class HeroObject;
class PebbleObject;
class MeteorObject;
class ObstacleObject;
class ScrollingBgObject;
class InGameDashboard;
class LeaderBoard;
class TextInputObject;

class MyProjectMain : public BaseEngine {
public:
    static constexpr const char* FontPath = "assets/smileymonster.ttf";
    static constexpr int TextColour = 0x113344;

    MyProjectMain();
    ~MyProjectMain() override;

    int GetClock() override;
    void OnKeyDown(int key) override;
    int CreateObjects() override;
    void PaintBackground() override;
    void Step() override;
    void DrawTexts() override;

    // Where each new play field seeds rand(): the calendar time unless a test fixes it.
    void SetSeedSource(std::function<unsigned()> source);

    // --- Game data (read by tests and tools; the typed pointers do not own) ---
    int gameClock = 0;          // ms of game time; +10 per step in every state but Paused
    int score = 0;              // scrolling steps of the current game
    int level = 1;              // +1 every 200 points
    int pebbleCount = 25;
    int meteorCount = 6;
    int beeCount = 2;
    bool slidingPebbleOnWay = false;  // a sliding pebble has not yet left the bottom
    int slidingPebbleCount = 0;
    int slidingPebbleLimit = 2;
    char playerName[20] = "trund";    // offered in the name box; at most 19 characters
    int state = Menu;                 // a GameState
    InGameDashboard* dashboard = nullptr;
    HeroObject* hero = nullptr;
    SDL_Rect placementRect{0, 0, 0, 0};  // x, y: reference pebble; w: range of pebble x; h: gap bound
    PebbleObject** pebbles = nullptr;
    PebbleObject* standingPebble = nullptr;
    PebbleObject* topPebble = nullptr;
    ScrollingBgObject** backgrounds = nullptr;
    MeteorObject* topMeteor = nullptr;
    MeteorObject** meteors = nullptr;
    ObstacleObject** bees = nullptr;
    LeaderBoard* leaderBoard = nullptr;  // owned by the game except in HighScores (then the array's)
    TextInputObject* nameBox = nullptr;  // only in GameOver

protected:
    // The steps below are the game's own; they are reachable from subclasses so that each can
    // be exercised on its own.

    // States and keys
    void ChangeState(int newState);
    void EnterScore();
    void BuildGameOverObjects();
    void BuildHighScoreObjects();
    void ReleaseLeaderBoard();
    // Frees the lists of the play field and clears every reference to its (already deleted) objects.
    void ReleasePlayLists();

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

private:
    std::function<unsigned()> seedSource;
    // The score table while the game owns it; empty in HighScores, where the object array owns it.
    std::unique_ptr<LeaderBoard> ownedLeaderBoard;
};
