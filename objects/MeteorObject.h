// A large, distant rock drifting behind the play; moved down slower than the pebbles.
#pragma once

#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"

class MeteorObject : public DisplayableObject {
public:
    static constexpr int Width = 182;
    static constexpr int Height = 183;

    // Prints "Meteor Object Loaded \n" when its picture loads.
    MeteorObject(BaseEngine* engine, int x, int y);

    void Draw() override;
    void Advance(int time) override;  // asks for a redraw, nothing else

private:
    SpriteSurface sprite;
};
