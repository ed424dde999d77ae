// Building the play field of a new game: backgrounds, meteors, pebbles, bees, hero and dashboard.
#include "game/MyProjectMain.h"

#include "objects/HeroObject.h"
#include "objects/InGameDashboard.h"
#include "objects/MeteorObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PebbleObject.h"
#include "objects/ScrollingBgObject.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int PebbleWidth = 89;    // px; a pebble never sticks out on the right
constexpr int BaseGapBound = 160;  // px; base gaps are drawn from 0.8 of it up to it, excluded
constexpr int BeeStartX = 100;     // where the sleeping bees wait
constexpr int BeeStartY = 100;

}  // namespace

// The single-precision factor that scales the pebble gaps: 0.19999999 at level 1, towards 1 later.
float MyProjectMain::LevelFactor() const {
    return 1.0f - 1.0f / (0.25f * static_cast<float>(level) + 1.0f);
}

// Two draws, x then the gap; the new pebble goes above topPebble, its y cut to 16 bits like a box.
void MyProjectMain::PlacePebbleAboveTop(int& newX, int& newY) {
    const float factor = LevelFactor();
    const int minGap = static_cast<int>(placementRect.h * 0.8);
    newX = std::rand() % placementRect.w + 1;
    const int r = std::rand() % (placementRect.h - minGap);
    const int gap = static_cast<int>(static_cast<float>(minGap + r) * factor);
    const SDL_Rect top = topPebble->GetBox();
    newY = static_cast<Sint16>(top.y - gap);
}

// Two draws, x then the spacing; the new meteor's bottom edge lies 50 to 99 px above the top
// edge of topMeteor, its y cut to 16 bits like a box.
void MyProjectMain::PlaceMeteorAboveTop(int& newX, int& newY) {
    newX = std::rand() % (screenWidth - 40) + 1;
    const int spacing = std::rand() % 50 + 50;
    const SDL_Rect top = topMeteor->GetBox();
    newY = static_cast<Sint16>(top.y - top.h - spacing);
}

void MyProjectMain::BuildPlayField() {
    const int slotCount = pebbleCount + meteorCount + beeCount + 5;
    objects = new DisplayableObject*[slotCount]();
    level = 1;
    score = 0;
    slidingPebbleOnWay = false;
    slidingPebbleCount = 0;
    ReleaseLeaderBoard();

    placementRect = SDL_Rect{static_cast<Sint16>(screenWidth / 2), static_cast<Sint16>(screenHeight),
                             static_cast<Uint16>(screenWidth - PebbleWidth),
                             static_cast<Uint16>(BaseGapBound)};

    // Stand-ins below the window for the object "placed before" the first meteor and pebble;
    // never in the array, released as soon as a real one has taken their place.
    auto referenceMeteor = std::make_unique<MeteorObject>(this, 0, 0, placementRect.y);
    topMeteor = referenceMeteor.get();
    auto referencePebble = std::make_unique<PebbleObject>(this, 0, placementRect.x, placementRect.y);
    topPebble = referencePebble.get();

    backgrounds = new ScrollingBgObject*[2]();
    backgrounds[0] = new ScrollingBgObject(this);
    backgrounds[1] = new ScrollingBgObject(this);
    backgrounds[1]->MoveTo(0, -screenHeight);
    objects[0] = backgrounds[0];
    objects[1] = backgrounds[1];

    pebbles = new PebbleObject*[pebbleCount]();
    meteors = new MeteorObject*[meteorCount]();
    bees = new ObstacleObject*[beeCount]();

    std::srand(seedSource());

    int slot = 2;
    for (int j = 0; j < meteorCount; ++j) {
        int x = 0;
        int y = 0;
        PlaceMeteorAboveTop(x, y);
        meteors[j] = new MeteorObject(this, j, x, y);
        objects[slot++] = meteors[j];
        topMeteor = meteors[j];
        referenceMeteor.reset();
    }
    if (referenceMeteor)
        topMeteor = nullptr;  // no meteor at all: nothing to place above

    for (int j = 0; j < pebbleCount; ++j) {
        int x = 0;
        int y = 0;
        PlacePebbleAboveTop(x, y);
        if (j == 0)
            y = static_cast<int>(screenHeight * 0.8);  // the first pebble always sits low, under the hero
        pebbles[j] = new PebbleObject(this, j, x, y);
        objects[slot++] = pebbles[j];
        topPebble = pebbles[j];
        referencePebble.reset();
    }

    for (int i = 0; i < beeCount; ++i) {
        bees[i] = new ObstacleObject(this, BeeStartX, BeeStartY);
        objects[slot++] = bees[i];
    }

    standingPebble = pebbles[0];
    const SDL_Rect first = pebbles[0]->GetBox();
    hero = new HeroObject(this, first.x, first.y);
    hero->LandOn();  // stands on the first pebble for a moment, then jumps by itself
    objects[slot++] = hero;

    dashboard = new InGameDashboard(this, score, level);
    objects[slot] = dashboard;
}
