// The hero: stands after a landing, jumps by the game clock, steers with the arrows, wraps sideways.
#pragma once

#include "engine/video/DisplayableObject.h"
#include "engine/video/SpriteSurface.h"
#include "objects/HeroMotion.h"


class HeroObject : public DisplayableObject {
public:
    static constexpr int Width = 60;
    static constexpr int Height = 75;

    // x is the hero's left edge; its top edge goes to y - 155, 80 px above a hero standing on row y.
    HeroObject(BaseEngine* engine, int x, int y);

    void Draw() override;
    void Advance(int time) override;

    // The part of the box that lands and is hit: {x + 15, y + 15, 42, 56}.
    SDL_Rect GetBodyBox() const { return GetInnerBox(15, 15, 42, 56); }
    HeroMotion GetMotion() const { return motion; }
    bool IsSuperJumpArmed() const { return superJumpArmed; }
    bool IsSuperJumpAvailable() const { return superJumpAvailable; }
    float GetHorizontalSpeed() const { return horizontalSpeed; }
    int GetLandTime() const { return landTime; }
    bool IsLandingPending() const { return landingPending; }
    int GetJumpStartTime() const { return jumpStartTime; }

    // Records the game clock as the landing time: the hero stands for landDelay, then jumps.
    void LandOn();
    void SetMotion(HeroMotion newMotion) { motion = newMotion; }
    void SetSuperJumpAvailable(bool available) { superJumpAvailable = available; }

private:
    void ReadKeys();

    bool superJumpArmed = false;      // the current jump uses the super-jump curve
    bool superJumpAvailable = false;  // the space bar may arm the super jump
    HeroMotion motion = HeroMotion::Standing;
    int jumpStartTime = 0;            // ms, game time at which the current jump began
    int landTime = 0;                 // ms, game time of the last landing; 0 once the jump began
    bool landingPending = false;      // a landing waits to become a stand, even one at clock 0
    int landDelay = 50;               // ms the hero stands on a pebble before it jumps
    float horizontalSpeed = 0.0f;     // px per step, negative to the left
    SpriteSurface movingSprite;       // drawn while not standing
    SpriteSurface idleSprite;         // drawn while standing
};
