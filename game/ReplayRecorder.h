// Records the game in play as a replay: its seed, the keys the hero reads at every step, its end.
#pragma once

#include "game/Replay.h"

#include <string>

// Fed by the game: Start when a play field is built, Sample at every step of play with the keys
// the hero is about to read, NotePause while the game is paused, Finish in the step that loses
// it. Only changes are kept, so a game costs memory for the keys pressed, not for its length.
// A game beyond what a replay may hold (Replay::MaxEvents, Replay::MaxGameTime) stops being
// recorded and cannot be kept; Problem says why.
class ReplayRecorder {
public:
    // A new recording of the game whose play field was built at game clock `clock` from `seed`.
    void Start(unsigned seed, int clock);
    // The keys the hero reads in the step with game clock `clock`.
    void Sample(int clock, bool left, bool right, bool space);
    // The game is paused; the next step it makes has game clock `clock`. Once per pause.
    void NotePause(int clock);
    // The game was lost in the step with game clock `clock`, with this score and level.
    void Finish(int clock, int score, int level);
    // Drops whatever was recorded.
    void Forget();

    bool IsRecording() const { return state == State::Recording; }
    // A lost game that fits in a replay, with this score.
    bool HasGame(int score) const;
    // Why a lost game cannot be kept (it is longer than a replay may be); "" for any other game.
    std::string Problem() const;
    // The finished game (HasGame), with its build's version; name and saved time left empty.
    const Replay& Game() const { return replay; }

private:
    enum class State { Idle, Recording, Finished };
    void Add(int clock, Replay::Action action, Replay::Input input);

    State state = State::Idle;
    bool overflowed = false;       // more events or game time than a replay holds
    bool held[3] = {false, false, false};  // left, right, space as last recorded
    int pausedAt = -1;             // clock of the last pause noted
    Replay replay;
};
