// The 10 ms play step: the game clock, landings, bees and the fall, scrolling, score and level.
#include "game/MyProjectMain.h"

namespace {

constexpr int StepMs = 10;          // game time per step
constexpr int PointsPerLevel = 200;
constexpr int SuperJumpLevel = 5;   // the level that unlocks the super jump
constexpr int BeeLevel = 4;         // bees fly from this level on

// Boxes are compared as ints: x and y widened as signed, width and height as unsigned values.
bool OverlapsHorizontally(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w;
}

}  // namespace

int MyProjectMain::GetClock() {
    return gameClock;
}

void MyProjectMain::Step() {
    if (tickTime < nextStepTime)
        return;
    // A paused game does not even take its turn, so the first pass after resuming steps at once.
    if (state == GameState::Paused) {
        NotePaused();
        return;
    }
    nextStepTime = tickTime + StepMs;  // a late pass makes one step; missed steps are not made up
    if (HoldingPlaybackEnd())
        return;  // the last frame of a playback stays: nothing moves, the clock stands
    PlayOneStep();
    if (WatchingFast())
        PlayOneStep();
}

void MyProjectMain::PlayOneStep() {
    gameClock += StepMs;
    if (state == GameState::Playing && !TakeStepKeys())
        return;
    const StepSoundState before = SoundStateBeforeStep();
    AdvanceObjects(GetClock());
    if (state == GameState::GameOver)
        PlayEndSoundWhenDue();
    if (state != GameState::Playing)
        return;

    SoundsOfHero(before);
    CheckCollisions();
    if (state == GameState::GameOver) {
        SoundOfLoss();
        // The lost hero is never drawn: the next screen (game over, or the table after a
        // playback) replaces the play field at once.
        GameLost();
        return;
    }
    ScrollScene();
    RecyclePebbles();
    RecycleMeteors();
    WrapBackgrounds();
    if (level >= BeeLevel)
        UpdateBees();
    SoundsOfClimb(before);
    UpdateBuzz();
}

void MyProjectMain::CheckCollisions() {
    PlayField& play = *field;
    HeroObject& hero = *play.hero;
    // Landing: the bottom edge of the body box strictly inside a landing strip, while falling.
    // Every pebble is tested, so when two qualify the later one in the list wins.
    for (const auto& pebble : play.pebbles) {
        const SDL_Rect landing = pebble->GetLandingBox();
        const SDL_Rect body = hero.GetBodyBox();
        const int feet = body.y + body.h;
        if (OverlapsHorizontally(landing, body) && landing.y < feet && feet < landing.y + landing.h &&
            hero.GetMotion() == HeroMotion::Falling) {
            play.standingPebble = pebble.get();
            hero.LandOn();
        }
    }

    // Bees, harmless while the super jump is armed.
    if (!hero.IsSuperJumpArmed()) {
        for (const auto& bee : play.bees) {
            if (!bee->IsActive())
                continue;
            const SDL_Rect sting = bee->GetHitBox();
            const SDL_Rect body = hero.GetBodyBox();
            if (OverlapsHorizontally(sting, body) && body.y < sting.y + sting.h && sting.y < body.y + body.h) {
                hero.SetMotion(HeroMotion::Dead);
                state = GameState::GameOver;
            }
        }
    }

    // The fall: a hero whose top edge is below the window's bottom row is lost.
    if (hero.GetBox().y > screenHeight) {
        hero.SetMotion(HeroMotion::Dead);
        state = GameState::GameOver;
    }
}

// Scrolls the scene down by an amount that grows with the square of the hero's distance from a
// line near the bottom of the window; each scrolling step scores a point.
void MyProjectMain::ScrollScene() {
    PlayField& play = *field;
    HeroObject& hero = *play.hero;
    const SDL_Rect heroBox = hero.GetBox();
    const int bottom = heroBox.y + heroBox.h;
    const int line = static_cast<int>(screenHeight * 0.85);
    const bool standingHigh = play.standingPebble->GetBox().y < line;
    if (!standingHigh && !(screenHeight * 0.3 > bottom))
        return;

    const int distance = line - bottom;
    const int amount = (distance * distance) / 5000;
    if (amount < 2)
        return;

    // The backgrounds and meteors move slower than the play objects: depth.
    const int backgroundShift = static_cast<int>(amount * 0.5);
    const int meteorShift = static_cast<int>(amount * 0.7);
    play.backgrounds[0]->ShiftDown(backgroundShift);
    play.backgrounds[1]->ShiftDown(backgroundShift);
    for (const auto& meteor : play.meteors)
        meteor->ShiftDown(meteorShift);
    for (const auto& pebble : play.pebbles)
        pebble->ShiftDown(amount);
    for (const auto& bee : play.bees)
        if (bee->IsActive())
            bee->ShiftDown(amount);
    hero.ShiftDown(amount);

    ++score;
    if (score % PointsPerLevel == 0)
        ++level;
    play.dashboard->SetScore(score);
    play.dashboard->SetLevel(level);
    if (level == SuperJumpLevel) {
        play.dashboard->SetSuperJumpShown(true);
        hero.SetSuperJumpAvailable(true);
    }
}
