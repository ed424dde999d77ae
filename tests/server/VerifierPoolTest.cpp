// The verifications' pool and its children: a verdict read back, a child killed at its time
// limit, a full pool refusing at once; and the child's verdict line, read and written.
#include "server/ChildRun.h"
#include "server/VerifierPool.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>

namespace {

SubmissionLimits Limits(int workers, int queue, int verifyMs) {
    SubmissionLimits limits;
    limits.workers = workers;
    limits.queue = queue;
    limits.verifyMs = verifyMs;
    return limits;
}

TEST(ChildRun, GivesTheChildItsInputAndKeepsItsOutput) {
    const ChildRun::Result run = ChildRun::Run({"/bin/cat"}, "a replay\n", 60000);
    EXPECT_EQ(run.ending, ChildRun::Ending::Exited);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "a replay\n");
    const ChildRun::Result missing = ChildRun::Run({"/nonexistent/program"}, "", 60000);
    EXPECT_EQ(missing.ending, ChildRun::Ending::Exited);
    EXPECT_EQ(missing.status, 127);
}

TEST(ChildRun, KillsAChildAtItsTimeLimit) {
    const auto began = std::chrono::steady_clock::now();
    const ChildRun::Result run = ChildRun::Run({"/bin/sleep", "600"}, "", 200);
    EXPECT_EQ(run.ending, ChildRun::Ending::TimedOut);
    // Killed, not waited for: far sooner than the child's own end.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(300));
}

TEST(VerifierPool, ReadsTheChildsVerdict) {
    const struct {
        const char* line;
        VerifierPool::Outcome outcome;
        bool accepted;
    } cases[] = {{"accepted 640 4", VerifierPool::Outcome::Verified, true},
                 {"refused played again, the game ends otherwise", VerifierPool::Outcome::Verified, false},
                 {"gibberish", VerifierPool::Outcome::Failed, false},
                 {"", VerifierPool::Outcome::Failed, false}};
    for (const auto& check : cases) {
        VerifierPool pool({"/bin/sh", "-c", std::string("cat >/dev/null; echo '") + check.line + "'"}, Limits(1, 0, 60000));
        const VerifierPool::Result result = pool.Verify("replay");
        EXPECT_EQ(result.outcome, check.outcome) << check.line;
        EXPECT_EQ(result.verdict.accepted, check.accepted) << check.line;
    }
    VerifierPool pool({"/bin/sh", "-c", "cat >/dev/null; echo 'accepted 640 4'"}, Limits(1, 0, 60000));
    const VerifierPool::Result result = pool.Verify("replay");
    EXPECT_EQ(result.verdict.score, 640);
    EXPECT_EQ(result.verdict.level, 4);
}

TEST(VerifierPool, RefusesAGameThatTakesTooLong) {
    VerifierPool pool({"/bin/sleep", "600"}, Limits(1, 0, 200));
    EXPECT_EQ(pool.Verify("replay").outcome, VerifierPool::Outcome::TooSlow);
}

TEST(VerifierPool, RefusesAtOnceWhenEveryWorkerIsBusyAndTheQueueFull) {
    // The one worker's child says it started (a file), then waits until the test lets it go (a
    // named pipe) before it gives its verdict.
    WorkFolder folder;
    const std::string started = folder.Path() + "/started";
    const std::string go = folder.Path() + "/go";
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    VerifierPool pool({"/bin/sh", "-c", "cat >/dev/null; touch '" + started + "'; read line < '" + go + "'; echo 'accepted 1 1'"},
                      Limits(1, 0, 120000));
    std::future<VerifierPool::Result> first = std::async(std::launch::async, [&pool] { return pool.Verify("replay"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    struct stat status {};
    while (stat(started.c_str(), &status) != 0 && std::chrono::steady_clock::now() < deadline)
        usleep(10000);
    ASSERT_EQ(stat(started.c_str(), &status), 0) << "the first verification never started";
    EXPECT_EQ(pool.Verify("replay").outcome, VerifierPool::Outcome::Busy);
    folder.WriteFile("go", "go\n");
    const VerifierPool::Result result = first.get();
    EXPECT_EQ(result.outcome, VerifierPool::Outcome::Verified);
    EXPECT_TRUE(result.verdict.accepted);
}

TEST(ReplayVerifierVerdict, ReadsBackWhatItWrites) {
    ReplayVerifier::Verdict accepted;
    accepted.accepted = true;
    accepted.score = 1374;
    accepted.level = 7;
    ReplayVerifier::Verdict refused;
    refused.reason = "played again,\nthe game ends otherwise";
    for (const ReplayVerifier::Verdict& verdict : {accepted, refused}) {
        ReplayVerifier::Verdict read;
        ASSERT_TRUE(ReplayVerifier::Verdict::Read(verdict.Line(), read)) << verdict.Line();
        EXPECT_EQ(read.accepted, verdict.accepted);
        EXPECT_EQ(read.score, verdict.score);
        EXPECT_EQ(read.level, verdict.level);
        EXPECT_EQ(support::Has(read.reason, "\n"), false);
    }
    ReplayVerifier::Verdict read;
    for (const char* line : {"accepted", "accepted -5 1", "accepted 5 0", "refused", "maybe 1 1"})
        EXPECT_FALSE(ReplayVerifier::Verdict::Read(line, read)) << line;
}

}  // namespace
