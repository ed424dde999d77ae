// A bee: its picture, activation, the crossing along its path and the up-and-down weave.
#include "objects/ObstacleObject.h"

#include "engine/BaseEngine.h"

#include <cmath>

ObstacleObject::ObstacleObject(BaseEngine* owner, int left, int top) : DisplayableObject(owner) {
    PlaceAt(left, top, Size, Size);
    if (sprite.LoadFile("assets/bee.png"))
        sprite.ConvertForDisplay();
}

void ObstacleObject::Draw() {
    if (!active)
        return;
    sprite.Blit(engine->screen, 0, 0, x, y, width, height);
    RecordDrawnArea();
}

int ObstacleObject::WeaveStep(int time) {
    // The change of -15 cos(0.01 time) over one step, rounded with halves up. The mix of single
    // and double precision is deliberate: it fixes which steps round to 0 and which to +-1.
    const float angle = static_cast<float>(2 * time + 10) * 0.01f * 0.5f;
    const float swing = static_cast<float>(std::sin(static_cast<double>(angle))) * 30.0f;
    const float scale = static_cast<float>(std::sin(static_cast<double>(0.05f)));
    return static_cast<int>(std::floor(static_cast<double>(swing * scale) + 0.5));
}

void ObstacleObject::Advance(int time) {
    if (!active)
        return;
    y += WeaveStep(time);
    // The path gives x only; y comes from the weave and the scrolling.
    x = motionPath.Follow(time);
    engine->redrawPending = true;
}

void ObstacleObject::Activate(SDL_Rect rect) {
    y = rect.y - offsetAbove;
    const int start = engine->GetClock();
    motionPath.startTime = start;
    motionPath.endTime = start + crossTime;
    motionPath.fromX = engine->screenWidth - width;
    motionPath.fromY = y;
    motionPath.toX = 0;
    motionPath.toY = y;
    motionPath.currentX = motionPath.fromX;
    motionPath.currentY = y;
    active = true;
}

SDL_Rect ObstacleObject::GetBox() {
    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    return box;
}

SDL_Rect ObstacleObject::GetHitBox() {
    return GetBox();
}
