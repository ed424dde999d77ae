// Recording a game: key changes by step, pauses, the end, and the limits of a replay.
#include "game/ReplayRecorder.h"

// Turns the state of three keys, sampled step by step, into a replay's list of changes. Start
// clears the previous game and opens recording; Sample and NotePause then append through Add until
// Finish stores the result, and outside recording these three do nothing. A game that breaks a
// limit is marked overflowed, which lasts until the next Start and makes HasGame refuse it.
void ReplayRecorder::Start(unsigned seed, int clock) {
    replay = Replay();
    replay.gameVersion = Replay::BuildVersion();
    replay.seed = seed;
    replay.startClock = clock;
    // A key already down when the game starts is thus recorded as a press by the first Sample.
    held[0] = held[1] = held[2] = false;
    pausedAt = -1;
    overflowed = clock < 0 || clock > Replay::MaxStartClock;
    state = State::Recording;
}

void ReplayRecorder::Add(int clock, Replay::Action action, Replay::Input input) {
    if (overflowed)
        return;
    if (static_cast<int>(replay.events.size()) >= Replay::MaxEvents ||
        clock - replay.startClock > Replay::MaxGameTime) {
        // Part of a game cannot be replayed, so the 100001st event drops them all and gives their
        // memory back.
        overflowed = true;
        replay.events.clear();
        replay.events.shrink_to_fit();
        return;
    }
    Replay::Event event;
    event.clock = clock;
    event.action = action;
    event.input = input;
    replay.events.push_back(event);
}

void ReplayRecorder::Sample(int clock, bool left, bool right, bool space) {
    if (state != State::Recording)
        return;
    const bool now[3] = {left, right, space};
    const Replay::Input inputs[3] = {Replay::Input::Left, Replay::Input::Right, Replay::Input::Space};
    for (int i = 0; i < 3; ++i) {
        if (now[i] == held[i])
            continue;
        held[i] = now[i];
        Add(clock, now[i] ? Replay::Action::Press : Replay::Action::Release, inputs[i]);
    }
}

void ReplayRecorder::NotePause(int clock) {
    // Pausing again at the same clock adds no second event.
    if (state != State::Recording || clock == pausedAt)
        return;
    pausedAt = clock;
    Add(clock, Replay::Action::Pause, Replay::Input::Left);
}

void ReplayRecorder::Finish(int clock, int score, int level) {
    if (state != State::Recording)
        return;
    // Add checks the length only when an event arrives; a game can also pass the limit with no key
    // changing.
    if (clock - replay.startClock > Replay::MaxGameTime)
        overflowed = true;
    replay.endClock = clock;
    replay.score = score;
    replay.level = level;
    state = State::Finished;
}

void ReplayRecorder::Forget() {
    state = State::Idle;
    replay = Replay();
}

bool ReplayRecorder::HasGame(int score) const {
    // The score must match too, so a finished game is not taken for one with another result.
    return state == State::Finished && !overflowed && replay.score == score;
}

std::string ReplayRecorder::Problem() const {
    if (state == State::Finished && overflowed)
        return "the game is longer than a replay may be (" + std::to_string(Replay::MaxEvents) +
               " key changes, " + std::to_string(Replay::MaxGameTime / 60000) + " minutes)";
    return "";
}
