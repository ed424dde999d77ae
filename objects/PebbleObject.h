// A floating pebble the hero lands on; it may slide back and forth across the window.
#pragma once

#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"
#include "objects/PathMotion.h"


class PebbleObject : public DisplayableObject {
public:
    static constexpr int Width = 89;
    static constexpr int Height = 24;

    PebbleObject(BaseEngine* engine, int x, int y);

    void Draw() override;
    // Moves a sliding pebble along its path (turning at each end); always asks for a redraw.
    void Advance(int time) override;

    // The strip along the top where the hero lands: {x + 2, y + 2, 85, 10}.
    SDL_Rect GetLandingBox() const { return GetInnerBox(2, 2, Width - 4, 10); }
    bool IsSliding() const { return sliding; }
    const PathMotion& GetPath() const { return motionPath; }

    // Slides from x 0 to x W - 89 and back at the present y, timed by the game clock from now.
    // The pebble jumps onto its path at the next Advance.
    void StartSliding();
    // Stops where the pebble is.
    void StopSliding() { sliding = false; }

private:
    static constexpr int SlideTime = 3000;  // ms for one crossing of the window

    bool sliding = false;
    PathMotion motionPath;
    SpriteSurface sprite;
};
