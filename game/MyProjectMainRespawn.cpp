// Respawning at the end of a play step: pebbles, meteors and the sky move back above the window,
// sliding pebbles start and stop, and bees are sent in and taken out.
#include "game/MyProjectMain.h"

#include <cstdlib>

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

void MyProjectMain::RecyclePebbles() {
    PlayField& play = *field;
    for (const auto& owned : play.pebbles) {
        PebbleObject* pebble = owned.get();
        const SDL_Rect box = pebble->GetBox();
        if (IsAboveWindow(box)) {
            // A slide starts out of sight, and only once the previous sliding pebble has gone.
            if (!pebble->IsSliding() && !play.slidingPebbleOnWay && std::rand() % SlideChance == 0) {
                pebble->StartSliding();
                ++play.slidingPebbleCount;
                play.slidingPebbleOnWay = true;
            }
        } else if (box.y > screenHeight) {
            if (pebble->IsSliding()) {
                pebble->StopSliding();
                --play.slidingPebbleCount;
                play.slidingPebbleOnWay = false;
            }
            int x = 0;
            int y = 0;
            PlacePebbleAboveTop(x, y);
            pebble->MoveTo(x, y);
            play.topPebble = pebble;
        }
    }
}

void MyProjectMain::RecycleMeteors() {
    for (const auto& meteor : field->meteors) {
        if (meteor->GetBox().y > screenHeight) {
            int x = 0;
            int y = 0;
            PlaceMeteorAboveTop(x, y);
            meteor->MoveTo(x, y);
            field->topMeteor = meteor.get();
        }
    }
}

// Keeps the two window-high backgrounds stacked, so that the window stays covered.
void MyProjectMain::WrapBackgrounds() {
    auto& backgrounds = field->backgrounds;
    if (backgrounds[0]->GetY() > screenHeight)
        backgrounds[0]->MoveTo(0, backgrounds[1]->GetY() - screenHeight);
    if (backgrounds[1]->GetY() > screenHeight)
        backgrounds[1]->MoveTo(0, backgrounds[0]->GetY() - screenHeight);
}

void MyProjectMain::UpdateBees() {
    auto& bees = field->bees;
    for (size_t i = 0; i < bees.size(); ++i) {
        ObstacleObject* bee = bees[i].get();
        if (!bee->IsActive()) {
            const int n = std::rand();
            if ((n % level) % 3 == 0) {
                SDL_Rect start = field->topPebble->GetBox();
                if (i > 0 && bees[i - 1]->IsActive()) {
                    const int spacing = std::rand() % BeeSpacingRange + BeeSpacingMin;
                    const SDL_Rect previous = bees[i - 1]->GetBox();
                    if (IsAboveWindow(previous))
                        start.y = DisplayableObject::BoxCoordinate(start.y + spacing - previous.y);
                    else
                        start.y = DisplayableObject::BoxCoordinate(start.y - spacing);
                }
                bee->Activate(start);
            }
        }
        if (bee->IsActive() && bee->GetBox().y > screenHeight)
            bee->Deactivate();
    }
}
