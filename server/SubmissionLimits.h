// What the score server accepts at most: body size, game length, verification time, load and rate.
#pragma once

#include "game/Replay.h"

#include <cstddef>

// Every limit the server enforces, with its default; the command line may lower or raise them
// within what the game itself allows (Replay's own limits stay the ceiling). Each is enforced in
// one place, named beside it.
struct SubmissionLimits {
    // Bytes of a request's body (ScoreServer: the HTTP layer refuses more with 413 before
    // reading it). The game's own ceiling for a replay file.
    size_t maxBodyBytes = Replay::MaxFileSize;
    // Game time of a submitted replay, ms from its first step to its last (SubmissionCheck: 422).
    // Thirty minutes: far beyond the longest game played so far, and checked in a few seconds.
    int maxGameMs = 30 * 60 * 1000;
    // Wall-clock time one verification may take, ms (VerifierPool: the child is killed, 422).
    int verifyMs = 20000;
    // Verifications running at once (VerifierPool); 0 is one per core.
    int workers = 0;
    // Submissions waiting for a free worker (VerifierPool); one more is refused at once (503).
    int queue = 16;
    // Submissions an address may make a minute, and at once (RateLimiter: 429); 0 turns it off.
    int perMinute = 30;
};
