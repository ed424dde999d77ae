// Feeding a replay's keys to the hero step by step, and judging how the replayed game ended.
#include "game/ReplayPlayer.h"

#include "engine/input/GameKeys.h"

#include <utility>

namespace {

int KeyOf(Replay::Input input) {
    switch (input) {
    case Replay::Input::Left:
        return Key::Left;
    case Replay::Input::Right:
        return Key::Right;
    case Replay::Input::Space:
        return Key::Space;
    }
    // Reached only by a value outside the enumeration, so that every path returns a key.
    return Key::Left;
}

}  // namespace

ReplayPlayer::ReplayPlayer(Replay played, AtEnd end, int row, int clock)
    : replay(std::move(played)), atEnd(end), tableRow(row), resumeClock(clock) {}

void ReplayPlayer::FeedStep(int clock) {
    // Counted even when no event is due, because ResumeClock turns the count into the time played
    // back.
    ++steps;
    // Stops at the first later event, so it relies on clocks never decreasing. Events sharing a
    // clock apply in recorded order and the last one wins: a press and a release of Left both at
    // 500 leave it up when the step at 500 is played.
    while (next < replay.events.size() && replay.events[next].clock <= clock) {
        const Replay::Event& event = replay.events[next++];
        // A pause took no game time and changed nothing the hero reads: the viewer pauses.
        if (event.action != Replay::Action::Pause)
            keys[static_cast<size_t>(KeyOf(event.input))] = event.action == Replay::Action::Press ? 1 : 0;
    }
}

ReplayPlayer::Outcome ReplayPlayer::Judge(bool lost, int clock, int score, int level, uint64_t lastFrame) const {
    Outcome outcome;
    outcome.score = score;
    outcome.level = level;
    outcome.clock = clock;
    outcome.lastFrame = lastFrame;
    outcome.verdict = Outcome::Verdict::Differed;
    // The first check that fails gives the reason, so a game still going is never judged by its
    // score or clock. The level is reported but takes no part in the verdict.
    if (!lost)
        outcome.reason = "not lost at its recorded end";
    else if (score != replay.score)
        outcome.reason = std::to_string(score) + " points, not " + std::to_string(replay.score);
    else if (clock != replay.endClock)
        outcome.reason = "lost after " + std::to_string((clock - replay.startClock) / 1000) + " s, not " +
                         std::to_string((replay.endClock - replay.startClock) / 1000) + " s";
    else
        outcome.verdict = Outcome::Verdict::Matched;
    return outcome;
}
