// Building the play field of a new game: backgrounds, meteors, pebbles, bees, hero and dashboard.
#include "game/MyProjectMain.h"

#include <cstdlib>
#include <memory>

namespace {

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
    const SDL_Rect top = field->topPebble->GetBox();
    newY = DisplayableObject::BoxCoordinate(top.y - gap);
}

// Two draws, x then the spacing; the new meteor's bottom edge lies 50 to 99 px above the top
// edge of topMeteor, its y cut to 16 bits like a box.
void MyProjectMain::PlaceMeteorAboveTop(int& newX, int& newY) {
    newX = std::rand() % (screenWidth - 40) + 1;
    const int spacing = std::rand() % 50 + 50;
    const SDL_Rect top = field->topMeteor->GetBox();
    newY = DisplayableObject::BoxCoordinate(top.y - top.h - spacing);
}

void MyProjectMain::BuildPlayField() {
    field = std::make_unique<PlayField>();
    PlayField& play = *field;
    level = 1;
    score = 0;

    placementRect = SDL_Rect{DisplayableObject::BoxCoordinate(screenWidth / 2),
                             DisplayableObject::BoxCoordinate(screenHeight),
                             static_cast<Uint16>(screenWidth - PebbleObject::Width),
                             static_cast<Uint16>(BaseGapBound)};

    // Stand-ins below the window for the object "placed before" the first meteor and pebble;
    // never listed, released as soon as a real one has taken their place.
    auto referenceMeteor = std::make_unique<MeteorObject>(this, 0, placementRect.y);
    play.topMeteor = referenceMeteor.get();
    auto referencePebble = std::make_unique<PebbleObject>(this, placementRect.x, placementRect.y);
    play.topPebble = referencePebble.get();

    play.backgrounds[0] = std::make_unique<ScrollingBgObject>(this);
    play.backgrounds[1] = std::make_unique<ScrollingBgObject>(this);
    play.backgrounds[1]->MoveTo(0, -screenHeight);

    std::srand(SeedForNewField());

    for (int j = 0; j < PlayField::MeteorCount; ++j) {
        int x = 0;
        int y = 0;
        PlaceMeteorAboveTop(x, y);
        play.meteors.push_back(std::make_unique<MeteorObject>(this, x, y));
        play.topMeteor = play.meteors.back().get();
        referenceMeteor.reset();
    }
    if (referenceMeteor)
        play.topMeteor = nullptr;  // no meteor at all: nothing to place above

    for (int j = 0; j < PlayField::PebbleCount; ++j) {
        int x = 0;
        int y = 0;
        PlacePebbleAboveTop(x, y);
        if (j == 0)
            y = static_cast<int>(screenHeight * 0.8);  // the first pebble always sits low, under the hero
        play.pebbles.push_back(std::make_unique<PebbleObject>(this, x, y));
        play.topPebble = play.pebbles.back().get();
        referencePebble.reset();
    }

    for (int i = 0; i < PlayField::BeeCount; ++i)
        play.bees.push_back(std::make_unique<ObstacleObject>(this, BeeStartX, BeeStartY));

    play.standingPebble = play.pebbles[0].get();
    const SDL_Rect first = play.pebbles[0]->GetBox();
    play.hero = std::make_unique<HeroObject>(this, first.x, first.y);
    play.hero->LandOn();  // stands on the first pebble for a moment, then jumps by itself

    play.dashboard = std::make_unique<InGameDashboard>(this, score, level);
    SetObjects(play.DrawingOrder());
}
