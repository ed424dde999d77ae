// Building a play field: backgrounds, meteors, pebbles, bees, hero and dashboard, and where new
// pebbles and meteors are placed.
#include "game/PlayField.h"

#include "engine/BaseEngine.h"

namespace {

constexpr int BaseGapBound = 160;  // px; base gaps are drawn from 0.8 of it up to it, excluded
constexpr int BeeStartX = 100;     // where the sleeping bees wait
constexpr int BeeStartY = 100;

}  // namespace

PlayField::PlayField(BaseEngine& owner, unsigned seed, int& gameScore, int& gameLevel)
    : score(gameScore), level(gameLevel), engine(owner), drivenKeys(BaseEngine::KeyTableSize, 0) {
    StartScore(score, level);
    const int width = engine.screenWidth;
    const int height = engine.screenHeight;
    placementRect = SDL_Rect{DisplayableObject::BoxCoordinate(width / 2), DisplayableObject::BoxCoordinate(height),
                             static_cast<Uint16>(width - PebbleObject::Width), static_cast<Uint16>(BaseGapBound)};

    // Stand-ins below the window for the object "placed before" the first meteor and pebble;
    // never listed, released as soon as a real one has taken their place.
    auto referenceMeteor = std::make_unique<MeteorObject>(&engine, 0, placementRect.y);
    topMeteor = referenceMeteor.get();
    auto referencePebble = std::make_unique<PebbleObject>(&engine, placementRect.x, placementRect.y);
    topPebble = referencePebble.get();

    backgrounds[0] = std::make_unique<ScrollingBgObject>(&engine);
    backgrounds[1] = std::make_unique<ScrollingBgObject>(&engine);
    backgrounds[1]->MoveTo(0, -height);

    random.Seed(seed);

    for (int j = 0; j < MeteorCount; ++j) {
        int x = 0;
        int y = 0;
        PlaceMeteorAboveTop(x, y);
        meteors.push_back(std::make_unique<MeteorObject>(&engine, x, y));
        topMeteor = meteors.back().get();
        referenceMeteor.reset();
    }
    if (referenceMeteor)
        topMeteor = nullptr;  // no meteor at all: nothing to place above

    for (int j = 0; j < PebbleCount; ++j) {
        int x = 0;
        int y = 0;
        PlacePebbleAboveTop(x, y);
        if (j == 0)
            y = static_cast<int>(height * 0.8);  // the first pebble always sits low, under the hero
        pebbles.push_back(std::make_unique<PebbleObject>(&engine, x, y));
        topPebble = pebbles.back().get();
        referencePebble.reset();
    }

    for (int i = 0; i < BeeCount; ++i)
        bees.push_back(std::make_unique<ObstacleObject>(&engine, BeeStartX, BeeStartY));

    standingPebble = pebbles[0].get();
    const SDL_Rect first = pebbles[0]->GetBox();
    hero = std::make_unique<HeroObject>(&engine, first.x, first.y);
    hero->LandOn();  // stands on the first pebble for a moment, then jumps by itself

    dashboard = std::make_unique<InGameDashboard>(&engine, score, level);

    std::vector<DisplayableObject*>& order = drawingOrder;
    order.reserve(backgrounds.size() + meteors.size() + pebbles.size() + bees.size() + 2);
    for (const auto& background : backgrounds)
        if (background)
            order.push_back(background.get());
    for (const auto& meteor : meteors)
        order.push_back(meteor.get());
    for (const auto& pebble : pebbles)
        order.push_back(pebble.get());
    for (const auto& bee : bees)
        order.push_back(bee.get());
    if (hero)
        order.push_back(hero.get());
    if (dashboard)
        order.push_back(dashboard.get());
}

// 0.19999999 at level 1, towards 1 later.
float PlayField::LevelFactor() const {
    return 1.0f - 1.0f / (0.25f * static_cast<float>(level) + 1.0f);
}

// Two draws, x then the gap; the new pebble goes above topPebble, its y cut to 16 bits like a box.
void PlayField::PlacePebbleAboveTop(int& newX, int& newY) {
    const float factor = LevelFactor();
    const int minGap = static_cast<int>(placementRect.h * 0.8);
    newX = random.Next() % placementRect.w + 1;
    const int r = random.Next() % (placementRect.h - minGap);
    const int gap = static_cast<int>(static_cast<float>(minGap + r) * factor);
    const SDL_Rect top = topPebble->GetBox();
    newY = DisplayableObject::BoxCoordinate(top.y - gap);
}

// Two draws, x then the spacing; the new meteor's bottom edge lies 50 to 99 px above the top
// edge of topMeteor, its y cut to 16 bits like a box.
void PlayField::PlaceMeteorAboveTop(int& newX, int& newY) {
    newX = random.Next() % (engine.screenWidth - 40) + 1;
    const int spacing = random.Next() % 50 + 50;
    const SDL_Rect top = topMeteor->GetBox();
    newY = DisplayableObject::BoxCoordinate(top.y - top.h - spacing);
}
