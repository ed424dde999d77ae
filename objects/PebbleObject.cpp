// A pebble: its picture, its boxes and the optional back-and-forth slide across the window.
#include "objects/PebbleObject.h"

#include "engine/BaseEngine.h"

PebbleObject::PebbleObject(BaseEngine* owner, int index, int left, int top)
    : DisplayableObject(owner), id(index) {
    PlaceAt(left, top, Width, Height);
    if (sprite.LoadFile("assets/pebble.png"))
        sprite.ConvertForDisplay();
}

void PebbleObject::Draw() {
    sprite.Blit(engine->screen, 0, 0, x, y, Width, Height);
    RecordDrawnArea();
}

void PebbleObject::Advance(int time) {
    if (sliding) {
        // Only x follows the path; y belongs to the scrolling.
        x = motionPath.Follow(time);
    }
    engine->redrawPending = true;
}

void PebbleObject::StartSliding() {
    const int start = engine->GetClock();
    motionPath.startTime = start;
    motionPath.endTime = start + slideTime;
    motionPath.fromX = 0;
    motionPath.fromY = y;
    motionPath.toX = engine->screenWidth - width;
    motionPath.toY = y;
    motionPath.currentX = 0;
    motionPath.currentY = y;
    sliding = true;
}

SDL_Rect PebbleObject::GetBox() {
    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    return box;
}

SDL_Rect PebbleObject::GetLandingBox() {
    const SDL_Rect whole = GetBox();
    return SDL_Rect{static_cast<Sint16>(whole.x + landingBox.x),
                    static_cast<Sint16>(whole.y + landingBox.y), landingBox.w, landingBox.h};
}
