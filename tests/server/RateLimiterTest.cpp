// Submissions per address: a minute's worth at once, then one more as time refills the bucket.
#include "server/RateLimiter.h"
#include "server/ScoreApi.h"

#include <gtest/gtest.h>

namespace {

using Clock = RateLimiter::Clock;

TEST(RateLimiter, AllowsAMinutesWorthThenRefillsWithTime) {
    // Three a minute means a bucket of three that gains one every 60 / 3 = 20 seconds, which is
    // where the wait of 20 and the later step of 20 seconds come from.
    RateLimiter limiter(3);
    // The calls are given their time, so the test moves the clock by adding to this value and
    // never sleeps.
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("10.0.0.1", start)) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1", start));
    EXPECT_EQ(limiter.RetryAfter("10.0.0.1", start), 20);
    // Another address has its own bucket.
    EXPECT_TRUE(limiter.Allow("10.0.0.2", start));
    // A third of a minute later, one more.
    EXPECT_TRUE(limiter.Allow("10.0.0.1", start + std::chrono::seconds(20)));
    // Twenty seconds bring back one submission, not three, and the line above has used it.
    EXPECT_FALSE(limiter.Allow("10.0.0.1", start + std::chrono::seconds(20)));
}

TEST(RateLimiter, AllowsEverythingWhenOff) {
    // A limit of zero switches limiting off; it does not mean that nothing is allowed.
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow("10.0.0.1"));
}

TEST(ScoreApiParameters, ReadsLimitsAndIdsStrictly) {
    // A limit must lie from 1 to 1000, so 1001 is refused as a limit yet is a good id. Ids stop at
    // eighteen digits: the nineteen-digit one is refused although it would fit a long long.
    const struct {
        const char* text;
        std::optional<int> limit;
        std::optional<long long> id;
    } cases[] = {{"1", 1, 1},         {"10", 10, 10},        {"1000", 1000, 1000},
                 {"1001", {}, 1001},  {"0", {}, {}},         {"", {}, {}},
                 {"-1", {}, {}},      {"+5", {}, {}},        {"5 ", {}, {}},
                 {"0x10", {}, {}},    {"1e3", {}, {}},       {"123456789012345678", {}, 123456789012345678LL},
                 {"1234567890123456789", {}, {}}};
    for (const auto& check : cases) {
        EXPECT_EQ(ScoreApi::ReadLimit(check.text), check.limit) << check.text;
        EXPECT_EQ(ScoreApi::ReadId(check.text), check.id) << check.text;
    }
}

}  // namespace
