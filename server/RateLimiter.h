// How many submissions each address may make: a bucket of tokens per address, refilled over time.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// Each address may make `perMinute` submissions a minute, up to `perMinute` of them at once
// after a quiet minute. 0 allows everything. Buckets that are full again are forgotten when the
// table grows beyond MaxAddresses, so that many senders cannot fill the memory; if every bucket
// is still in use then, new addresses are refused until some refill.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t MaxAddresses = 100000;

    explicit RateLimiter(int perMinute) : rate(perMinute) {}

    // Takes a token for `address` at `now`: true when it had one.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());
    // Seconds until `address` has a token again (at least 1).
    int RetryAfter(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    void Refill(Bucket& bucket, Clock::time_point now) const;
    void Forget(Clock::time_point now);

    int rate;
    std::mutex lock;
    std::unordered_map<std::string, Bucket> buckets;
};
