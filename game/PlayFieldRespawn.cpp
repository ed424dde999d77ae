// Respawning at the end of a play step: pebbles, meteors and the sky move back above the window,
// sliding pebbles start and stop, and bees are sent in and taken out.
#include "game/PlayField.h"

#include "engine/BaseEngine.h"

namespace {

constexpr int SlideChance = 5;      // one chance in this many per step and pebble above the window
constexpr int BeeSpacingMin = 150;  // px between a new bee and the one before it
constexpr int BeeSpacingRange = 300;

// Above the window: the whole box lies higher than the top row (a box exactly at -h counts as
// neither above nor in).
bool IsAboveWindow(const SDL_Rect& box) {
    return box.y < -static_cast<int>(box.h);
}

}  // namespace

void PlayField::RecyclePebbles() {
    for (const auto& owned : pebbles) {
        PebbleObject* pebble = owned.get();
        const SDL_Rect box = pebble->GetBox();
        if (IsAboveWindow(box)) {
            // A slide starts out of sight, and only once the previous sliding pebble has gone.
            if (!pebble->IsSliding() && !slidingPebbleOnWay && random.Next() % SlideChance == 0) {
                pebble->StartSliding();
                ++slidingPebbleCount;
                slidingPebbleOnWay = true;
            }
        } else if (box.y > engine.screenHeight) {
            if (pebble->IsSliding()) {
                pebble->StopSliding();
                --slidingPebbleCount;
                slidingPebbleOnWay = false;
            }
            int x = 0;
            int y = 0;
            PlacePebbleAboveTop(x, y);
            pebble->MoveTo(x, y);
            topPebble = pebble;
        }
    }
}

void PlayField::RecycleMeteors() {
    for (const auto& meteor : meteors) {
        if (meteor->GetBox().y > engine.screenHeight) {
            int x = 0;
            int y = 0;
            PlaceMeteorAboveTop(x, y);
            meteor->MoveTo(x, y);
            topMeteor = meteor.get();
        }
    }
}

// Keeps the two window-high backgrounds stacked, so that the window stays covered.
void PlayField::WrapBackgrounds() {
    const int height = engine.screenHeight;
    if (backgrounds[0]->GetY() > height)
        backgrounds[0]->MoveTo(0, backgrounds[1]->GetY() - height);
    if (backgrounds[1]->GetY() > height)
        backgrounds[1]->MoveTo(0, backgrounds[0]->GetY() - height);
}

void PlayField::UpdateBees() {
    for (size_t i = 0; i < bees.size(); ++i) {
        ObstacleObject* bee = bees[i].get();
        if (!bee->IsActive()) {
            const int n = random.Next();
            if ((n % level) % 3 == 0) {
                SDL_Rect start = topPebble->GetBox();
                if (i > 0 && bees[i - 1]->IsActive()) {
                    const int spacing = random.Next() % BeeSpacingRange + BeeSpacingMin;
                    const SDL_Rect previous = bees[i - 1]->GetBox();
                    if (IsAboveWindow(previous))
                        start.y = DisplayableObject::BoxCoordinate(start.y + spacing - previous.y);
                    else
                        start.y = DisplayableObject::BoxCoordinate(start.y - spacing);
                }
                bee->Activate(start);
            }
        }
        if (bee->IsActive() && bee->GetBox().y > engine.screenHeight)
            bee->Deactivate();
    }
}
