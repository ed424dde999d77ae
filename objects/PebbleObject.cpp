// A pebble: its picture, its boxes and the optional back-and-forth slide across the window.
#include "objects/PebbleObject.h"

#include "engine/BaseEngine.h"

PebbleObject::PebbleObject(BaseEngine* owner, int left, int top) : DisplayableObject(owner) {
    PlaceAt(left, top, Width, Height);
    if (sprite.LoadFile(engine->GetDataFolder().Picture("pebble.png").c_str()))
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
    RequestRedraw();
}

void PebbleObject::StartSliding() {
    motionPath.Start(engine->GetClock(), SlideTime, 0, y, engine->screenWidth - width, y);
    sliding = true;
}
