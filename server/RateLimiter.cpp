// Token buckets per address: refilled by elapsed time, forgotten once full again.
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

// Keeps one bucket of tokens per address and brings it up to date only when it is looked at, so no
// timer is needed. Allow refills and then spends a token, while RetryAfter refills and only reads.
// Refill and Forget take no lock themselves: their callers must hold it.
void RateLimiter::Refill(Bucket& bucket, Clock::time_point now) const {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - bucket.updated).count();
    if (minutes > 0) {
        bucket.tokens = std::min<double>(rate, bucket.tokens + minutes * rate);
        bucket.updated = now;
    }
}

void RateLimiter::Forget(Clock::time_point now) {
    for (auto at = buckets.begin(); at != buckets.end();) {
        Refill(at->second, now);
        // A full bucket equals the one a new address would get, so erasing it loses nothing.
        at = at->second.tokens >= rate ? buckets.erase(at) : std::next(at);
    }
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    if (rate <= 0)
        return true;
    std::lock_guard<std::mutex> held(lock);
    auto found = buckets.find(address);
    if (found == buckets.end()) {
        if (buckets.size() >= MaxAddresses) {
            Forget(now);
            if (buckets.size() >= MaxAddresses)
                return false;
        }
        found = buckets.emplace(address, Bucket{static_cast<double>(rate), now}).first;
    }
    Bucket& bucket = found->second;
    Refill(bucket, now);
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

int RateLimiter::RetryAfter(const std::string& address, Clock::time_point now) {
    if (rate <= 0)
        return 1;
    std::lock_guard<std::mutex> held(lock);
    const auto found = buckets.find(address);
    if (found == buckets.end())
        return 1;
    Refill(found->second, now);
    // With rate 6 and 0.5 tokens left, 0.5 is missing: 0.5 * 60 / 6 gives 5 seconds.
    const double missing = 1 - found->second.tokens;
    return std::max(1, static_cast<int>(std::ceil(missing * 60.0 / rate)));
}
