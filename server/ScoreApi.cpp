// The API's requests: a submission checked, verified and kept; the table, a replay, the health.
#include "server/ScoreApi.h"

#include "server/SubmissionCheck.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace {

using json = nlohmann::ordered_json;

// Only ASCII, any byte that is not UTF-8 replaced rather than refused, and the characters of
// HTML's markup escaped too (they can stand only inside strings), so that an answer shown as a
// page by mistake holds no markup of the sender's.
std::string Written(const json& value) {
    const std::string text = value.dump(-1, ' ', true, json::error_handler_t::replace);
    std::string written;
    written.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            written += "\\u003c";
        else if (c == '>')
            written += "\\u003e";
        else if (c == '&')
            written += "\\u0026";
        else
            written += c;
    }
    return written;
}

// The ordered JSON type keeps the keys in the order written here.
json EntryObject(const ScoreStore::Entry& entry) {
    return json{{"id", entry.id},       {"rank", entry.rank},   {"name", entry.name},
                {"score", entry.score}, {"level", entry.level}, {"date", entry.date}};
}

ApiReply Kept(int status, const ScoreStore::Entry& entry) {
    ApiReply reply;
    reply.status = status;
    reply.body = ScoreApi::EntryJson(entry);
    return reply;
}

// Decimal digits only, at most `longest` of them.
std::optional<long long> ReadDigits(const std::string& text, size_t longest) {
    // The length cap is what keeps the sum below from overflowing: the callers allow at most 18
    // digits, and a long long holds any such number. Signs, spaces and an empty text are refused.
    if (text.empty() || text.size() > longest)
        return std::nullopt;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "42" goes from 0 to 4, then 4 * 10 + 2 gives 42.
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

ScoreApi::ScoreApi(ScoreStore& scoreStore, VerifierPool& verifierPool, RateLimiter& rateLimiter,
                   SubmissionLimits submissionLimits)
    : store(scoreStore), pool(verifierPool), limiter(rateLimiter), limits(submissionLimits) {}

// Runs the steps from cheap to costly: rate limit, check of the bytes, lookup of a kept game, and
// only then playing it again. Nothing is stored before the verifier has accepted the game.
ApiReply ScoreApi::Submit(const std::string& address, const std::string& body) {
    // The token is spent before the body is looked at, so malformed submissions count against the
    // address too.
    if (!limiter.Allow(address)) {
        ApiReply reply = Error(429, "too many submissions from this address: try again later");
        reply.retryAfter = limiter.RetryAfter(address);
        return reply;
    }
    const SubmissionCheck::Result checked = SubmissionCheck::Check(body, limits);
    if (!checked.accepted)
        return Error(422, checked.reason);
    const Replay& replay = checked.replay;
    // Finding the key is not enough: a submission whose score or level differs from the kept entry
    // goes on to be played again.
    try {
        // A game kept before, claiming what it was kept with: nothing to play again.
        if (const std::optional<ScoreStore::Entry> kept = store.Find(checked.gameKey);
            kept && kept->score == replay.score && kept->level == replay.level)
            return Kept(200, *kept);
    } catch (const ScoreStore::Failure&) {
        return Error(503, "the score table cannot be reached now: try again later");
    }

    const VerifierPool::Result verified = pool.Verify(body);
    switch (verified.outcome) {
    case VerifierPool::Outcome::Verified:
        break;
    // Being busy says nothing about the replay, so the answer is a 503 with a time to wait, not a
    // 422.
    case VerifierPool::Outcome::Busy: {
        ApiReply reply = Error(503, "the server is checking as many games as it can: try again later");
        reply.retryAfter = 10;
        return reply;
    }
    case VerifierPool::Outcome::TooSlow:
        return Error(422, "the game took longer to check than this server allows (" +
                              std::to_string(limits.verifyMs / 1000) + " s)");
    case VerifierPool::Outcome::Failed:
        return Error(500, "the server could not check the game");
    }
    if (!verified.verdict.accepted)
        return Error(422, verified.verdict.reason);

    // Score and level are the replay's own claims, usable here because the verifier has just
    // accepted them.
    ScoreStore::Game game;
    game.name = replay.name;
    game.score = replay.score;
    game.level = replay.level;
    game.received = Now();
    // A replay without a saved date gets the time of receipt for both fields.
    game.date = replay.saved.empty() ? game.received : replay.saved;
    game.gameKey = checked.gameKey;
    game.replay = replay.Text();
    try {
        // Two requests with the same game may both have missed it in the lookup above. The store
        // keeps it once and says through isNew which one added it: that one answers 201, the other
        // 200.
        const ScoreStore::Added added = store.Add(game);
        return Kept(added.isNew ? 201 : 200, added.entry);
    } catch (const ScoreStore::Failure&) {
        return Error(503, "the score table cannot be reached now: try again later");
    }
}

ApiReply ScoreApi::Scores(const std::optional<std::string>& limitText) {
    int limit = DefaultLimit;
    if (limitText) {
        const std::optional<int> read = ReadLimit(*limitText);
        // A limit that cannot be read is refused, not replaced by the default, which stands only
        // for an absent one.
        if (!read)
            return Error(400, "limit must be a whole number from 1 to " + std::to_string(ScoreStore::MaxLimit));
        limit = *read;
    }
    try {
        // Made an array from the start, so an empty table answers with [] and not null.
        json scores = json::array();
        for (const ScoreStore::Entry& entry : store.Best(limit))
            scores.push_back(EntryObject(entry));
        ApiReply reply;
        reply.body = Written(json{{"scores", scores}});
        return reply;
    } catch (const ScoreStore::Failure&) {
        return Error(503, "the score table cannot be reached now: try again later");
    }
}

ApiReply ScoreApi::ReplayFile(const std::string& idText) {
    const std::optional<long long> id = ReadId(idText);
    if (!id)
        return Error(404, "no such replay: ids are whole numbers from 1");
    try {
        const std::optional<std::string> replay = store.Replay(*id);
        if (!replay)
            return Error(404, "no such replay");
        ApiReply reply;
        reply.contentType = "text/plain; charset=us-ascii";
        reply.body = *replay;
        // Built from the parsed number, not from the request's text: "007" gives
        // trundlebeak-7.replay.
        reply.attachment = "trundlebeak-" + std::to_string(*id) + ".replay";
        return reply;
    } catch (const ScoreStore::Failure&) {
        return Error(503, "the score table cannot be reached now: try again later");
    }
}

ApiReply ScoreApi::Health() {
    try {
        // The count also serves as the probe: it needs a working database, and its failure turns
        // the answer into a 503.
        const long long entries = store.Count();
        ApiReply reply;
        reply.body = Written(json{{"status", "ok"}, {"entries", entries}, {"version", Replay::BuildVersion()}});
        return reply;
    } catch (const ScoreStore::Failure&) {
        return Error(503, "the score table cannot be reached");
    }
}

ApiReply ScoreApi::Error(int status, const std::string& message) {
    ApiReply reply;
    reply.status = status;
    reply.body = Written(json{{"error", message}});
    return reply;
}

std::optional<int> ScoreApi::ReadLimit(const std::string& text) {
    // Four digits at most, leading zeros included: "0010" reads as 10, while "00010" is refused
    // for its length.
    const std::optional<long long> number = ReadDigits(text, 4);
    if (!number || *number < 1 || *number > ScoreStore::MaxLimit)
        return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<long long> ScoreApi::ReadId(const std::string& text) {
    // Eighteen digits always fit a long long; nineteen might not.
    const std::optional<long long> number = ReadDigits(text, 18);
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

std::string ScoreApi::EntryJson(const ScoreStore::Entry& entry) {
    return Written(json{{"entry", EntryObject(entry)}});
}

std::string ScoreApi::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // The reentrant form writes into the local variable, where gmtime would share one buffer among
    // the threads that serve requests.
    gmtime_r(&now, &utc);
    // The text takes 20 characters and its ending zero, well within the 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
