// Plays a replay back: the recorded keys step by step into a key table of its own, and the verdict.
#pragma once

#include "engine/BaseEngine.h"
#include "game/Replay.h"

#include <array>
#include <cstdint>
#include <string>

// The game drives its hero from Keys() while it plays a replay back (BaseEngine::DriveKeysFrom),
// feeds it the step's changes before each step (FeedStep) and asks for the verdict when the game
// is lost or has run past the recorded end (Judge).
class ReplayPlayer {
public:
    // Where the game goes when the replay ends or is stopped.
    enum class AtEnd {
        BackToTable,  // the high-score table it was started from
        Quit,         // the program ends (a replay given on the command line)
    };

    // How a replay ended.
    struct Outcome {
        enum class Verdict {
            Matched,   // lost in the recorded step with the recorded score
            Differed,  // lost elsewhere or otherwise, or still going at the recorded end
            Stopped,   // stopped by the viewer before its end
        };
        Verdict verdict = Verdict::Stopped;
        int score = 0;
        int level = 1;
        int clock = 0;           // ms, the game clock of its last step
        uint64_t lastFrame = 0;  // checksum of the last frame shown (FrameChecksum)
        std::string reason;      // Differed: what differed, in a few words
    };

    // `tableRow` is the row the replay was started from (0 to 9), -1 for none; `resumeClock` the
    // game's own clock when the playback began, to go on from when it ends.
    ReplayPlayer(Replay replay, AtEnd atEnd, int tableRow, int resumeClock);

    const Replay& GetReplay() const { return replay; }
    AtEnd GetAtEnd() const { return atEnd; }
    int GetTableRow() const { return tableRow; }
    // The game's own clock to go on from: where it was when the playback began, plus the time
    // played back since (so that it never goes back outside the playback).
    int ResumeClock() const { return resumeClock + Replay::StepMs * steps; }

    // The key table that drives the hero: BaseEngine::KeyTableSize flags, the recorded keys.
    const int* Keys() const { return keys.data(); }
    // Applies the recorded changes of the step with game clock `clock` (and any before it).
    void FeedStep(int clock);
    // True when the step with game clock `clock` lies beyond the recorded game.
    bool IsPastEnd(int clock) const { return clock > replay.endClock; }

    // The verdict on the playback: lost (or not) in the step with game clock `clock`, with this
    // score and level, the last frame shown having checksum `lastFrame`.
    Outcome Judge(bool lost, int clock, int score, int level, uint64_t lastFrame) const;

private:
    Replay replay;
    AtEnd atEnd;
    int tableRow;
    int resumeClock;
    int steps = 0;     // steps fed so far
    size_t next = 0;   // the first event not yet applied
    std::array<int, BaseEngine::KeyTableSize> keys{};
};
