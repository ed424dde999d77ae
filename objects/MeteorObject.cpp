// A decorative meteor: its picture, its box, and a redraw request every step.
#include "objects/MeteorObject.h"

#include "engine/BaseEngine.h"

#include <cstdio>

MeteorObject::MeteorObject(BaseEngine* owner, int left, int top) : DisplayableObject(owner) {
    PlaceAt(left, top, Width, Height);
    if (sprite.LoadFile(engine->GetDataFolder().Picture("meteor.png").c_str())) {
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
