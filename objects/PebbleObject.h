// A floating pebble the hero lands on; it may slide back and forth across the window.
#pragma once

#include "engine/DisplayableObject.h"
#include "engine/SpriteSurface.h"
#include "objects/PathMotion.h"

#include <SDL.h>

class PebbleObject : public DisplayableObject {
public:
    static constexpr int Width = 89;
    static constexpr int Height = 24;

    PebbleObject(BaseEngine* engine, int id, int x, int y);

    void Draw() override;
    // Moves a sliding pebble along its path (turning at each end); always asks for a redraw.
    void Advance(int time) override;

    SDL_Rect GetBox();         // {x, y, 89, 24}
    SDL_Rect GetLandingBox();  // {x + 2, y + 2, 85, 10}, the sums on 16-bit fields
    bool IsSliding() const { return sliding; }
    int GetId() const { return id; }
    const PathMotion& GetPath() const { return motionPath; }

    // Slides from x 0 to x W - 89 and back at the present y, timed by the game clock from now.
    // The pebble jumps onto its path at the next Advance.
    void StartSliding();
    // Stops where the pebble is.
    void StopSliding() { sliding = false; }

private:
    int id = 0;                     // index in the play field; kept for reference
    int slideTime = 3000;       // ms for one crossing of the window
    bool sliding = false;
    PathMotion motionPath;
    SDL_Rect landingBox{2, 2, Width - 4, 10};  // strip along the top, relative to the corner
    SDL_Rect box{0, 0, Width, Height};
    SpriteSurface sprite;
};
