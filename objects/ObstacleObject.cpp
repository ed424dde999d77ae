// A bee: its picture, activation, the crossing along its path and the up-and-down weave.
#include "objects/ObstacleObject.h"

#include "engine/BaseEngine.h"

#include <cmath>

ObstacleObject::ObstacleObject(BaseEngine* owner, int left, int top) : DisplayableObject(owner) {
    PlaceAt(left, top, Size, Size);
    if (sprite.LoadFile(engine->GetDataFolder().Picture("bee.png").c_str()))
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
    RequestRedraw();
}

void ObstacleObject::Activate(SDL_Rect rect) {
    y = rect.y - OffsetAbove;
    motionPath.Start(engine->GetClock(), CrossTime, engine->screenWidth - width, y, 0, y);
    // Where the path starts, so that the frame drawn before its next Advance shows the bee at
    // the right edge and not where it waited; the path alone moves it from there.
    x = motionPath.currentX;
    active = true;
}
