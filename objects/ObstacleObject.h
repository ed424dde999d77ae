// A bee: inactive until woken, then crosses the window back and forth while weaving up and down.
#pragma once

#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"
#include "objects/PathMotion.h"


class ObstacleObject : public DisplayableObject {
public:
    static constexpr int Size = 25;

    ObstacleObject(BaseEngine* engine, int x, int y);

    // Draws only while active.
    void Draw() override;
    // An active bee weaves, follows its path (turning at each end) and asks for a redraw;
    // an inactive one does nothing.
    void Advance(int time) override;

    // Flies from the right edge at rect.y - 40 (only y of the rect is used), drawn at the start
    // of its path from its first frame.
    void Activate(SDL_Rect rect);
    void Deactivate() { active = false; }
    bool IsActive() const { return active; }

    // What a hero touches: the whole box.
    SDL_Rect GetHitBox() const { return GetBox(); }
    const PathMotion& GetPath() const { return motionPath; }

    // The weave's vertical step at this game time: -1, 0 or 1 px.
    static int WeaveStep(int time);

private:
    static constexpr int OffsetAbove = 40;  // px above the row given to Activate
    static constexpr int CrossTime = 3000;  // ms for one crossing of the window

    bool active = false;
    PathMotion motionPath;
    SpriteSurface sprite;
};
