// A bounded pool of verifications: each game checked in a child process, a few at a time.
#pragma once

#include "server/ReplayVerifier.h"
#include "server/SubmissionLimits.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// At most `limits.workers` children verify at once; up to `limits.queue` more submissions wait
// for one of them (at most `limits.verifyMs` each), and any beyond that are refused at once as
// Busy: nothing queues forever. Each verification is the server program started again in its
// verifying mode (`command`: the program and the arguments that select that mode), given the
// replay on its standard input and killed after `limits.verifyMs`.
class VerifierPool {
public:
    enum class Outcome {
        Verified,  // the child gave its verdict (accepted or refused)
        Busy,      // every worker busy and the queue full, or no worker free in time
        TooSlow,   // the verification took longer than allowed: killed
        Failed,    // the child could not be started or ended without a verdict
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        ReplayVerifier::Verdict verdict;  // for Verified
    };

    VerifierPool(std::vector<std::string> command, const SubmissionLimits& limits);

    Result Verify(const std::string& bytes);

    int Workers() const { return workers; }

private:
    std::vector<std::string> command;
    int workers = 1;
    int queue = 0;
    int verifyMs = 0;
    std::mutex lock;
    std::condition_variable freed;
    int running = 0;  // children verifying now
    int waiting = 0;  // submissions waiting for a worker
};
