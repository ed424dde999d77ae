// The checks a submitted replay passes before it is played: its format, its name, its length.
#pragma once

#include "game/Replay.h"
#include "server/SubmissionLimits.h"

#include <string>

// Reads a submission's bytes without trusting them, and says why it is refused or what it holds.
// Nothing here plays the game (ReplayVerifier does): these checks are cheap and run before a
// worker is spent on it. A pure function of the bytes and the limits.
class SubmissionCheck {
public:
    struct Result {
        bool accepted = false;
        std::string reason;  // when refused: what was wrong, plain text, for the sender
        Replay replay;       // when accepted: the replay as read
        std::string gameKey; // when accepted: GameKey(replay)
    };

    // Accepted when the bytes are a replay this game can play (Replay::Parse), with a name the
    // name box could have typed (IsAllowedName), a date that is well formed when there is one,
    // and a game no longer than `limits.maxGameMs`.
    static Result Check(const std::string& bytes, const SubmissionLimits& limits);

    // The name box's rules: 1 to 19 digits and lower-case letters; "--", the name the game keeps
    // for a player who typed none, is allowed too.
    static bool IsAllowedName(const std::string& name);
    // A moment as replays write it, 2026-12-17T15:30:12Z, with every field in its range.
    static bool IsWellFormedDate(const std::string& date);
    // What makes two submissions the same game: the SHA-256 (in hex) of the seed, the start and
    // end clocks and the key events but pauses. The name, the date, the claimed outcome and
    // anything else a sender may change leave it as it is, so a game counts once whoever sends it.
    static std::string GameKey(const Replay& replay);
};
