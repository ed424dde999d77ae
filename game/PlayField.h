// A game in play: its objects, each owned here once, its random numbers, and the rules of its
// 10 ms step (landing, bees and the fall, scrolling, score and level, respawning).
#pragma once

#include "game/GameRandom.h"
#include "objects/HeroObject.h"
#include "objects/InGameDashboard.h"
#include "objects/MeteorObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PebbleObject.h"
#include "objects/ScrollingBgObject.h"


#include <array>
#include <memory>
#include <vector>

class BaseEngine;
class DisplayableObject;

// Built by the game when a game starts and destroyed with it (game over, menu); pausing keeps it.
// The engine only borrows the objects, in the order DrawingOrder gives. The references point
// into the lists below and never own.
//
// The game calls Step once per step of play with the keys the hero reads and the game clock; the
// step moves everything, applies the rules and reports what happened. It knows nothing of sound,
// recording or screens: the game reacts to the report.
class PlayField {
public:
    static constexpr int PebbleCount = 25;
    static constexpr int MeteorCount = 6;
    static constexpr int BeeCount = 2;
    static constexpr int PointsPerLevel = 200;
    static constexpr int SuperJumpLevel = 5;  // the level that unlocks the super jump
    static constexpr int BeeLevel = 4;        // bees fly from this level on

    // The keys the hero reads in a step.
    struct HeroKeys {
        bool left = false;
        bool right = false;
        bool superJump = false;  // the space bar
    };

    // How a step lost the game.
    enum class Loss { None, Fell, Stung };

    // What happened in one step, in the order the step found it.
    struct Events {
        bool jumped = false;             // a jump began in this step ...
        bool superJump = false;          // ... armed: a super jump
        bool superJumpArmed = false;     // the super jump was armed on the way up
        bool landed = false;             // the hero landed on a pebble
        Loss loss = Loss::None;          // lost: the step stopped after the collisions
        bool scrolled = false;           // the scene scrolled down and scored a point
        bool levelReached = false;       // the level went up
        bool superJumpUnlocked = false;  // the super jump became available
        bool beeInView = false;          // an active bee is in the window; the nearest to the
        float beeBalance = 0.0f;         // hero is at this balance, -1 far left to 1 far right
    };

    // A game's score and level before its first point: 0 and the first level.
    static void StartScore(int& score, int& level) {
        score = 0;
        level = 1;
    }

    // Builds everything a new game is played with for `engine`'s window, drawing its layout from
    // the sequence of `seed`. The game's score and level are `gameScore` and `gameLevel`: the
    // field starts them (StartScore) and is the only one that raises them (ScrollScene).
    PlayField(BaseEngine& engine, unsigned seed, int& gameScore, int& gameLevel);
    PlayField(const PlayField&) = delete;
    PlayField& operator=(const PlayField&) = delete;

    // One step of play at game time `clock` (the engine's GetClock): every object moves, the
    // hero reading `keys`, then the rules run. A lost game is left as the loss found it.
    Events Step(const HeroKeys& keys, int clock);

    // Every object, back to front: the two skies, meteors, pebbles, bees, hero, dashboard. Made
    // once with the field, whose objects stay the same for its whole game.
    const std::vector<DisplayableObject*>& DrawingOrder() const { return drawingOrder; }

    // --- The parts of the step, in the order it runs them (each usable on its own) ---
    // Moves every object to `clock`, the hero reading `keys`.
    void AdvanceObjects(const HeroKeys& keys, int clock);
    // Landings, then bees, then the fall. Sets `landedNow` when the hero landed.
    Loss CheckCollisions(bool* landedNow = nullptr);
    // Scrolls the scene when the hero is high; each scrolling step scores a point.
    bool ScrollScene();
    void RecyclePebbles();
    void RecycleMeteors();
    void WrapBackgrounds();
    void UpdateBees();
    // The active bee in the window nearest the hero: false when there is none, else its balance.
    bool NearestBeeInView(float& balance) const;

    // Placement of a new pebble or meteor above the highest one (two draws each).
    void PlacePebbleAboveTop(int& newX, int& newY);
    void PlaceMeteorAboveTop(int& newX, int& newY);
    // The single-precision factor that scales the pebble gaps at the current level.
    float LevelFactor() const;

    GameRandom& Random() { return random; }

    std::array<std::unique_ptr<ScrollingBgObject>, 2> backgrounds;  // stacked, scrolling down
    std::vector<std::unique_ptr<MeteorObject>> meteors;              // MeteorCount
    std::vector<std::unique_ptr<PebbleObject>> pebbles;              // PebbleCount; [0] sits low
    std::vector<std::unique_ptr<ObstacleObject>> bees;               // BeeCount, asleep at first
    std::unique_ptr<HeroObject> hero;
    std::unique_ptr<InGameDashboard> dashboard;

    PebbleObject* topPebble = nullptr;       // the highest pebble: the next one goes above it
    PebbleObject* standingPebble = nullptr;  // the pebble the hero last landed on
    MeteorObject* topMeteor = nullptr;       // the highest meteor
    bool slidingPebbleOnWay = false;         // a sliding pebble has not yet left the bottom
    int slidingPebbleCount = 0;              // pebbles sliding now (at most one)
    int& score;                              // scrolling steps of this game
    int& level;                              // +1 every PointsPerLevel points
    SDL_Rect placementRect{0, 0, 0, 0};      // x, y: reference pebble; w: range of pebble x; h: gap bound

private:
    BaseEngine& engine;
    GameRandom random;
    std::vector<int> drivenKeys;  // the key table the hero reads while the step moves it
    std::vector<DisplayableObject*> drawingOrder;  // see DrawingOrder
};
