// Verification of a submitted game: played again headless with the game's own code, outcome compared.
#pragma once

#include "engine/files/DataFolder.h"
#include "server/SubmissionLimits.h"

#include <string>

// A pure function of the replay's bytes (the game's data folder holds nothing that changes play:
// the server gives one without pictures, sounds or font): the bytes pass SubmissionCheck, then the game is played from the recorded seed
// with the recorded keys, without drawing, on SDL's dummy drivers, and accepted only when it is
// lost in exactly the recorded step with exactly the recorded score and level.
//
// The game's engine is not thread-safe (SDL 1.2 video is global), so Verify runs in a process of
// its own: VerifierPool starts the server program again in its verifying mode for each game.
// It writes no file.
class ReplayVerifier {
public:
    struct Verdict {
        bool accepted = false;
        std::string reason;  // when refused: why, in a few words for the sender
        int score = 0;       // what the game scored when played again (also when refused)
        int level = 1;

        // One line for the verifying child to tell its parent: "accepted SCORE LEVEL" or
        // "refused REASON". Read gives it back; false for a line that is neither.
        std::string Line() const;
        static bool Read(const std::string& line, Verdict& verdict);
    };

    static Verdict Verify(const std::string& bytes, const SubmissionLimits& limits, const DataFolder& dataFolder);
};
