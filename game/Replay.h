// A recorded game and the text of its replay file: writing it, and reading it without trusting it.
#pragma once

#include "engine/BaseEngine.h"

#include <cstddef>
#include <string>
#include <vector>

// Everything it takes to play a game again exactly as it was played: the seed its play field was
// built from, the game clock at that moment, every change of the keys the hero reads (each
// stamped with the game clock of the first step that reads it), and how the game ended. The
// file's format is described in docs/REPLAYS.md; Text writes it and Parse reads it.
struct Replay {
    static constexpr const char* Magic = "trundlebeak replay";  // the first line of every file
    static constexpr int FormatVersion = 1;    // the newest format this game reads and writes
    static constexpr int StepMs = BaseEngine::StepMs;  // game time per step: the engine's
    // What a replay may hold at most. A game beyond them is not kept; a file beyond them is
    // refused, so that no file makes the game read, keep or play for long.
    static constexpr int MaxEvents = 100000;
    static constexpr int MaxGameTime = 2 * 60 * 60 * 1000;  // ms from the first step to the last
    static constexpr int MaxStartClock = 2000000000;        // ms; leaves room for MaxGameTime in an int
    static constexpr size_t MaxFileSize = 4 << 20;          // bytes
    static constexpr size_t MaxNameLength = 19;             // as a table entry's name
    static constexpr size_t MaxTextLength = 40;             // the game version and the saved time

    // The keys the hero reads.
    enum class Input { Left, Right, Space };
    enum class Action {
        Press,    // the key is held from this step on
        Release,  // the key is up from this step on
        Pause,    // the player paused the game before this step (nothing to play: no time passed)
    };
    struct Event {
        int clock = 0;  // ms of game time: the step in which the hero first reads the change
        Action action = Action::Press;
        Input input = Input::Left;  // not used by Pause
        bool operator==(const Event& other) const;
    };

    // Why Parse refused a file.
    enum class Refusal {
        None,      // read: the replay is good to play
        Damaged,   // not a replay, or one with something wrong or missing
        Newer,     // written in a newer format than this game reads
        TooLarge,  // more bytes or events than a replay may hold
        Unreadable,  // (Load) no file, not a regular file, or one that cannot be read
    };

    std::string gameVersion;  // of the build that recorded it; told, never checked
    unsigned seed = 0;        // the play field's random seed
    int startClock = 0;       // ms, the game clock when the play field was built
    int endClock = 0;         // ms, the clock of the step in which the game was lost
    std::string name;         // the table entry's name, "" when not known
    int score = 0;            // at the end of the game
    int level = 1;
    std::string saved;        // when it was kept, 2026-12-17T15:30:12Z, "" when not known
    std::vector<Event> events;  // in the order they happened, clocks never decreasing

    // The version of this build, which Text writes for a game it records.
    static const char* BuildVersion();
    // The key's name in files: "left", "right", "space".
    static const char* NameOf(Input input);

    // The replay as the text of its file.
    std::string Text() const;
    // Reads `bytes` as a replay file into `replay`. Returns Refusal::None when it holds a replay
    // that can be played; otherwise the kind of refusal, with `message` saying what was wrong
    // (for instance "line 12: unknown key 'up'") and `replay` left in an unspecified state.
    // Forgiving where nothing is lost: blank lines, lines starting with '#', spaces around words,
    // CR-LF line ends, a byte-order mark, header fields in any order, header fields it does not
    // know (ignored). Refuses everything else: a first line that is not Magic, a second that is
    // not "version N", a newer version, a missing, repeated or out-of-range field, an event it
    // does not know (any key but left, right and space), clocks out of order or outside the game,
    // fewer or more events than announced, more than MaxFileSize bytes or MaxEvents events.
    static Refusal Parse(const std::string& bytes, Replay& replay, std::string& message);

    // Reads the file at `path` (never more than MaxFileSize bytes of it, never blocking on
    // anything but a regular file) and parses it as Parse does; Refusal::Unreadable, with the
    // reason in `message`, when it cannot be read.
    static Refusal Load(const std::string& path, Replay& replay, std::string& message);
    // A few words for the player on why a file was refused: "it is damaged" and the like.
    static const char* Explain(Refusal refusal);

    bool operator==(const Replay& other) const;
};
