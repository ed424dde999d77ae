// The objects of a game in play, each owned here once, and the references the play logic keeps.
#pragma once

#include "objects/HeroObject.h"
#include "objects/InGameDashboard.h"
#include "objects/MeteorObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PebbleObject.h"
#include "objects/ScrollingBgObject.h"

#include <array>
#include <memory>
#include <vector>

class DisplayableObject;

// Built by the game when a game starts and destroyed with it (game over, menu); pausing keeps it.
// The engine only borrows the objects, in the order DrawingOrder gives. The references point
// into the lists below and never own.
class PlayField {
public:
    static constexpr int PebbleCount = 25;
    static constexpr int MeteorCount = 6;
    static constexpr int BeeCount = 2;

    PlayField() = default;
    PlayField(const PlayField&) = delete;
    PlayField& operator=(const PlayField&) = delete;

    // Every object, back to front: the two skies, meteors, pebbles, bees, hero, dashboard.
    std::vector<DisplayableObject*> DrawingOrder() const;

    std::array<std::unique_ptr<ScrollingBgObject>, 2> backgrounds;  // stacked, scrolling down
    std::vector<std::unique_ptr<MeteorObject>> meteors;              // MeteorCount, once built
    std::vector<std::unique_ptr<PebbleObject>> pebbles;              // PebbleCount; [0] sits low
    std::vector<std::unique_ptr<ObstacleObject>> bees;               // BeeCount, asleep at first
    std::unique_ptr<HeroObject> hero;
    std::unique_ptr<InGameDashboard> dashboard;

    PebbleObject* topPebble = nullptr;       // the highest pebble: the next one goes above it
    PebbleObject* standingPebble = nullptr;  // the pebble the hero last landed on
    MeteorObject* topMeteor = nullptr;       // the highest meteor
    bool slidingPebbleOnWay = false;         // a sliding pebble has not yet left the bottom
    int slidingPebbleCount = 0;              // pebbles sliding now (at most one)
};
