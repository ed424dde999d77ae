// A large, distant rock drifting behind the play; moved down slower than the pebbles.
#pragma once

#include "engine/DisplayableObject.h"
#include "engine/SpriteSurface.h"

#include <SDL.h>

class MeteorObject : public DisplayableObject {
public:
    static constexpr int Width = 182;
    static constexpr int Height = 183;

    // Prints "Meteor Object Loaded \n" when its picture loads.
    MeteorObject(BaseEngine* engine, int id, int x, int y);

    void Draw() override;
    void Advance(int time) override;  // asks for a redraw, nothing else

    SDL_Rect GetBox();  // {x, y, 182, 183}
    int GetId() const { return id; }

private:
    int id = 0;  // index in the play field; kept for reference
    SDL_Rect box{0, 0, Width, Height};
    SpriteSurface sprite;
};
