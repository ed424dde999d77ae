// The verifications' pool: a count of running children and waiting submissions, both bounded.
#include "server/VerifierPool.h"

#include "server/ChildRun.h"

#include <chrono>
#include <thread>

// Runs each check in a child process while bounding how many run and how many callers wait.
// Callers share two counters under one mutex: a caller takes a slot, waits for one or is turned
// away, then runs the child with the mutex released so that others can enter. The slot is given
// back before the child's first output line is read as the verdict.
VerifierPool::VerifierPool(std::vector<std::string> childCommand, const SubmissionLimits& limits)
    : command(std::move(childCommand)),
      workers(limits.workers > 0 ? limits.workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      queue(std::max(0, limits.queue)),
      verifyMs(limits.verifyMs) {}

VerifierPool::Result VerifierPool::Verify(const std::string& bytes) {
    Result result;
    {
        std::unique_lock<std::mutex> held(lock);
        if (running >= workers) {
            if (waiting >= queue) {
                result.outcome = Outcome::Busy;
                return result;
            }
            ++waiting;
            // Waiting and running are limited separately: with 20000 ms a caller may be held about
            // 40 seconds.
            const bool free = freed.wait_for(held, std::chrono::milliseconds(verifyMs),
                                             [this] { return running < workers; });
            --waiting;
            if (!free) {
                result.outcome = Outcome::Busy;
                return result;
            }
        }
        ++running;
    }
    const ChildRun::Result run = ChildRun::Run(command, bytes, verifyMs);
    {
        std::lock_guard<std::mutex> held(lock);
        --running;
    }
    freed.notify_one();
    if (run.ending == ChildRun::Ending::TimedOut) {
        result.outcome = Outcome::TooSlow;
        return result;
    }
    // A refused replay still exits with status 0, so another status means that no verdict was
    // reached.
    if (run.ending != ChildRun::Ending::Exited || run.status != 0) {
        result.outcome = Outcome::Failed;
        return result;
    }
    const size_t end = run.output.find('\n');
    result.outcome = ReplayVerifier::Verdict::Read(run.output.substr(0, end), result.verdict) ? Outcome::Verified
                                                                                              : Outcome::Failed;
    return result;
}
