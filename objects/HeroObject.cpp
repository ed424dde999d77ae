// The hero: its pictures, the timed jump curve, steering with held arrows and sideways wrap-around.
#include "objects/HeroObject.h"

#include "engine/BaseEngine.h"
#include "engine/input/GameKeys.h"

HeroObject::HeroObject(BaseEngine* owner, int left, int feetRow) : DisplayableObject(owner) {
    // Placed 80 px above a hero standing with its feet on row feetRow.
    PlaceAt(left, feetRow - 155, Width, Height);
    if (movingSprite.LoadFile(engine->GetDataFolder().Picture("trund.png").c_str()))
        movingSprite.ConvertForDisplay();
    idleSprite.LoadFile(engine->GetDataFolder().Picture("trund-idle.png").c_str());
}

void HeroObject::Draw() {
    SpriteSurface& sprite = motion == HeroMotion::Standing ? idleSprite : movingSprite;
    sprite.Blit(engine->screen, 0, 0, x, y, Width, Height);
    RecordDrawnArea();
}

void HeroObject::LandOn() {
    landTime = engine->GetClock();
    // Kept apart from the time: a landing at game time 0 must not read as "none".
    landingPending = true;
}

void HeroObject::ReadKeys() {
    // Held keys from the key table; a new direction cancels any speed the other way first.
    if (engine->IsKeyDown(Key::Left)) {
        if (horizontalSpeed > 0.0f)
            horizontalSpeed = 0.0f;
        if (horizontalSpeed > -3.0f)
            horizontalSpeed -= 0.3f;
    }
    if (engine->IsKeyDown(Key::Right)) {
        if (horizontalSpeed < 0.0f)
            horizontalSpeed = 0.0f;
        if (horizontalSpeed < 3.0f)
            horizontalSpeed += 0.3f;
    }
    // Armed only on the way up (or standing); the flag lasts until the next jump begins.
    if (engine->IsKeyDown(Key::Space) && superJumpAvailable && (motion == HeroMotion::Standing || motion == HeroMotion::Rising))
        superJumpArmed = true;
}

void HeroObject::Advance(int time) {
    if (motion == HeroMotion::Dead) {
        ++y;
        RequestRedraw();
        return;
    }

    if (landingPending) {
        if (time <= landTime + landDelay) {
            // Standing on the pebble: frozen, keys unread, nothing to redraw for it.
            motion = HeroMotion::Standing;
            return;
        }
        superJumpArmed = false;
        jumpStartTime = time;
        landTime = 0;
        landingPending = false;
    }

    ReadKeys();

    // The speed comes from the time since the jump began, not from the last step: px per step,
    // losing 1 px every 50 ms, truncated toward zero.
    const int base = superJumpArmed ? 3000 : 900;
    const int speed = (base + 2 * (jumpStartTime - time)) / 100;
    if (speed < 0)
        motion = HeroMotion::Falling;
    else if (speed > 0)
        motion = HeroMotion::Rising;
    y -= speed;

    // Single precision throughout: truncation toward zero shortens rightward moves and
    // lengthens leftward ones, which is part of how the hero handles.
    x = static_cast<int>(static_cast<float>(x) + horizontalSpeed);
    if (horizontalSpeed < 0.05f)
        horizontalSpeed += 0.05f;
    else
        horizontalSpeed -= 0.05f;

    if (x + width - 10 < 0)
        x = engine->screenWidth - width;  // fewer than 10 columns left inside: back at the right
    else if (x > engine->screenWidth)
        x = 10;                           // wholly gone on the right: back at the left

    RequestRedraw();
}
