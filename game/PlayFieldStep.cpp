// The 10 ms step of play: everything moves, then landings, bees and the fall, scrolling, score
// and level, respawning and the bees' flights.
#include "game/PlayField.h"

#include "engine/BaseEngine.h"
#include "engine/input/GameKeys.h"

#include <algorithm>

namespace {

// Boxes are compared as ints: x and y widened as signed, width and height as unsigned values.
bool OverlapsHorizontally(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w;
}

}  // namespace

PlayField::Events PlayField::Step(const HeroKeys& keys, int clock) {
    Events events;
    const bool armedBefore = hero->IsSuperJumpArmed();
    const bool availableBefore = hero->IsSuperJumpAvailable();
    const int levelBefore = level;

    AdvanceObjects(keys, clock);
    // A jump begins in the step whose time the hero takes as its start; it is a super jump when
    // it begins armed. Arming it on the way up changes the jump in flight.
    if (hero->GetJumpStartTime() == clock && !hero->IsLandingPending()) {
        events.jumped = true;
        events.superJump = hero->IsSuperJumpArmed();
    } else if (hero->IsSuperJumpArmed() && !armedBefore) {
        events.superJumpArmed = true;
    }

    events.loss = CheckCollisions(&events.landed);
    if (events.loss != Loss::None)
        return events;  // the lost game is left as it is: the next screen replaces it

    events.scrolled = ScrollScene();
    RecyclePebbles();
    RecycleMeteors();
    WrapBackgrounds();
    if (level >= BeeLevel)
        UpdateBees();

    events.levelReached = level > levelBefore;
    events.superJumpUnlocked = hero->IsSuperJumpAvailable() && !availableBefore;
    events.beeInView = NearestBeeInView(events.beeBalance);
    return events;
}

// The objects move in drawing order; the hero reads the step's keys from a key table of the
// field's own, given to the engine only while they move.
void PlayField::AdvanceObjects(const HeroKeys& keys, int clock) {
    drivenKeys[Key::Left] = keys.left ? 1 : 0;
    drivenKeys[Key::Right] = keys.right ? 1 : 0;
    drivenKeys[Key::Space] = keys.superJump ? 1 : 0;
    const int* before = engine.GetDrivingKeys();
    engine.DriveKeysFrom(drivenKeys.data());
    for (DisplayableObject* object : DrawingOrder())
        object->Advance(clock);
    engine.DriveKeysFrom(before);
}

PlayField::Loss PlayField::CheckCollisions(bool* landedNow) {
    // Landing: the bottom edge of the body box strictly inside a landing strip, while falling.
    // Every pebble is tested, so when two qualify the later one in the list wins.
    for (const auto& pebble : pebbles) {
        const SDL_Rect landing = pebble->GetLandingBox();
        const SDL_Rect body = hero->GetBodyBox();
        const int feet = body.y + body.h;
        if (OverlapsHorizontally(landing, body) && landing.y < feet && feet < landing.y + landing.h &&
            hero->GetMotion() == HeroMotion::Falling) {
            standingPebble = pebble.get();
            hero->LandOn();
            if (landedNow != nullptr)
                *landedNow = true;
        }
    }

    Loss loss = Loss::None;
    // Bees, harmless while the super jump is armed.
    if (!hero->IsSuperJumpArmed()) {
        for (const auto& bee : bees) {
            if (!bee->IsActive())
                continue;
            const SDL_Rect sting = bee->GetHitBox();
            const SDL_Rect body = hero->GetBodyBox();
            if (OverlapsHorizontally(sting, body) && body.y < sting.y + sting.h && sting.y < body.y + body.h) {
                hero->SetMotion(HeroMotion::Dead);
                loss = Loss::Stung;
            }
        }
    }

    // The fall: a hero whose top edge is below the window's bottom row is lost.
    if (hero->GetBox().y > engine.screenHeight) {
        hero->SetMotion(HeroMotion::Dead);
        loss = Loss::Fell;
    }
    return loss;
}

// Scrolls the scene down by an amount that grows with the square of the hero's distance from a
// line near the bottom of the window; each scrolling step scores a point.
bool PlayField::ScrollScene() {
    const int height = engine.screenHeight;
    const SDL_Rect heroBox = hero->GetBox();
    const int bottom = heroBox.y + heroBox.h;
    const int line = static_cast<int>(height * 0.85);
    const bool standingHigh = standingPebble->GetBox().y < line;
    if (!standingHigh && !(height * 0.3 > bottom))
        return false;

    const int distance = line - bottom;
    const int amount = (distance * distance) / 5000;
    if (amount < 2)
        return false;

    // The backgrounds and meteors move slower than the play objects: depth.
    const int backgroundShift = static_cast<int>(amount * 0.5);
    const int meteorShift = static_cast<int>(amount * 0.7);
    backgrounds[0]->ShiftDown(backgroundShift);
    backgrounds[1]->ShiftDown(backgroundShift);
    for (const auto& meteor : meteors)
        meteor->ShiftDown(meteorShift);
    for (const auto& pebble : pebbles)
        pebble->ShiftDown(amount);
    for (const auto& bee : bees)
        if (bee->IsActive())
            bee->ShiftDown(amount);
    hero->ShiftDown(amount);

    ++score;
    if (score % PointsPerLevel == 0)
        ++level;
    dashboard->SetScore(score);
    dashboard->SetLevel(level);
    if (level == SuperJumpLevel) {
        dashboard->SetSuperJumpShown(true);
        hero->SetSuperJumpAvailable(true);
    }
    return true;
}

bool PlayField::NearestBeeInView(float& balance) const {
    const int width = engine.screenWidth;
    const int height = engine.screenHeight;
    const SDL_Rect heroBox = hero->GetBox();
    const long heroX = heroBox.x + heroBox.w / 2;
    const long heroY = heroBox.y + heroBox.h / 2;
    long nearest = -1;
    int beeX = 0;
    for (const auto& bee : bees) {
        if (!bee->IsActive())
            continue;
        const SDL_Rect box = bee->GetBox();
        const int top = box.y;
        const int bottom = box.y + box.h;
        if (bottom <= 0 || top >= height)
            continue;
        const long dx = box.x + box.w / 2 - heroX;
        const long dy = box.y + box.h / 2 - heroY;
        const long distance = dx * dx + dy * dy;
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            beeX = box.x + box.w / 2;
        }
    }
    if (nearest < 0)
        return false;
    balance = std::clamp(2.0f * static_cast<float>(beeX) / static_cast<float>(std::max(1, width)) - 1.0f, -1.0f, 1.0f);
    return true;
}
