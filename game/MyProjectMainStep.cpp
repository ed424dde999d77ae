// The 10 ms step: the game clock, the objects, and in play the play field's step and what the
// game does with its report (sounds, recording, the next screen).
#include "game/MyProjectMain.h"

namespace {

constexpr int StepMs = 10;  // game time per step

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
    if (state != GameState::Playing) {
        AdvanceObjects(GetClock());
        if (state == GameState::GameOver)
            PlayEndSoundWhenDue();
        return;
    }

    PlayField::HeroKeys keys;
    if (!TakeStepKeys(keys))
        return;
    const PlayField::Events events = field->Step(keys, gameClock);
    score = field->score;
    level = field->level;
    SoundsOfStep(events);
    if (events.loss != PlayField::Loss::None) {
        // The lost hero is never drawn: the next screen (game over, or the table after a
        // playback) replaces the play field at once.
        GameLost();
    }
}
