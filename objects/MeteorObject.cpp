// A decorative meteor: its picture, its box, and a redraw request every step.
#include "objects/MeteorObject.h"

#include "engine/BaseEngine.h"

#include <cstdio>

MeteorObject::MeteorObject(BaseEngine* owner, int index, int left, int top)
    : DisplayableObject(owner), id(index) {
    PlaceAt(left, top, Width, Height);
    if (sprite.LoadFile("assets/meteor.png")) {
        std::printf("Meteor Object Loaded \n");
        sprite.ConvertForDisplay();
    }
}

void MeteorObject::Draw() {
    sprite.Blit(engine->screen, 0, 0, x, y, Width, Height);
    RecordDrawnArea();
}

void MeteorObject::Advance(int /*time*/) {
    RequestRedraw();
}

SDL_Rect MeteorObject::GetBox() {
    box.x = static_cast<Sint16>(x);
    box.y = static_cast<Sint16>(y);
    return box;
}
