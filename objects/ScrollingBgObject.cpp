// The window-sized sky picture that scrolls behind the play.
#include "objects/ScrollingBgObject.h"

#include "engine/BaseEngine.h"

#include <cstdio>

ScrollingBgObject::ScrollingBgObject(BaseEngine* owner) : DisplayableObject(owner) {
    PlaceAt(0, 0, engine->screenWidth, engine->screenHeight);
    // Drawn opaque: converted once to the window's format without alpha, so that every pass
    // copies it instead of converting its pixels again. Without it the play simply has no sky.
    if (!sprite.LoadFile(engine->GetDataFolder().Picture("bg-game-clouds.jpg").c_str()))
        std::printf("Main background image not loaded");
    else
        sprite.ConvertForOpaqueDisplay();
}

void ScrollingBgObject::Draw() {
    sprite.Blit(engine->screen, 0, 0, x, y, width, height);
    RecordDrawnArea();
}

void ScrollingBgObject::Advance(int /*time*/) {
    RequestRedraw();
}
