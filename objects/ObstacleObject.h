// A bee: inactive until woken, then crosses the window back and forth while weaving up and down.
#pragma once

#include "engine/DisplayableObject.h"
#include "engine/SpriteSurface.h"
#include "objects/PathMotion.h"

#include <SDL.h>

class ObstacleObject : public DisplayableObject {
public:
    static constexpr int Size = 25;

    ObstacleObject(BaseEngine* engine, int x, int y);

    // Draws only while active.
    void Draw() override;
    // An active bee weaves, follows its path (turning at each end) and asks for a redraw;
    // an inactive one does nothing.
    void Advance(int time) override;

    // Flies from the right edge at rect.y - 40 (only y of the rect is used); x changes at the
    // next Advance.
    void Activate(SDL_Rect rect);
    void Deactivate() { active = false; }
    bool IsActive() const { return active; }

    SDL_Rect GetBox();     // {x, y, 25, 25}
    SDL_Rect GetHitBox();  // {x, y, 25, 25}
    const PathMotion& GetPath() const { return motionPath; }

    // The weave's vertical step at this game time: -1, 0 or 1 px.
    static int WeaveStep(int time);

private:
    bool active = false;
    int offsetAbove = 40;  // px above the row given to Activate
    int crossTime = 3000;  // ms for one crossing of the window
    PathMotion motionPath;
    SDL_Rect box{0, 0, Size, Size};
    SpriteSurface sprite;
};
