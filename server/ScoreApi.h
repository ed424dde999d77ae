// The score server's API without HTTP: each request's meaning, its answer in JSON, its refusals.
#pragma once

#include "server/ApiReply.h"
#include "server/RateLimiter.h"
#include "server/ScoreStore.h"
#include "server/SubmissionLimits.h"
#include "server/VerifierPool.h"

#include <optional>
#include <string>

// ScoreServer hands each request's parts here and sends back what comes out; everything a
// request can make the server do is decided in this class. Every answer is JSON (but a replay
// file); every refusal is {"error": "..."} with a status that says its kind: 400 a request this
// API does not take, 404 nothing there, 422 a replay refused (the reason says why), 429 too many
// submissions from one address, 503 the server too busy or its database away. JSON strings are
// escaped by the JSON writer, and only ASCII leaves: nothing of a request is echoed unescaped.
class ScoreApi {
public:
    static constexpr int DefaultLimit = 10;

    ScoreApi(ScoreStore& scoreStore, VerifierPool& verifierPool, RateLimiter& rateLimiter, SubmissionLimits limits);

    // POST /api/v1/scores: `body` a replay file from `address`. 201 {"entry": {...}} for a game
    // kept now, 200 the same for a game kept before (the same game counts once), else a refusal.
    ApiReply Submit(const std::string& address, const std::string& body);
    // GET /api/v1/scores?limit=N: {"scores": [entries]}, the best N (DefaultLimit when `limit`
    // is none), best first.
    ApiReply Scores(const std::optional<std::string>& limit);
    // GET /api/v1/replays/ID: the kept game's replay file.
    ApiReply ReplayFile(const std::string& id);
    // GET /api/v1/health: {"status": "ok", "entries": N} while the database answers.
    ApiReply Health();

    // {"error": message} with `status`.
    static ApiReply Error(int status, const std::string& message);
    // A number of rows: 1 to ScoreStore::MaxLimit, decimal digits only.
    static std::optional<int> ReadLimit(const std::string& text);
    // An entry's id: 1 to 18 decimal digits, not 0.
    static std::optional<long long> ReadId(const std::string& text);
    // {"entry": {"id", "rank", "name", "score", "level", "date"}}.
    static std::string EntryJson(const ScoreStore::Entry& entry);
    // The current moment as replays write it, 2026-12-17T15:30:12Z.
    static std::string Now();

private:
    ScoreStore& store;
    VerifierPool& pool;
    RateLimiter& limiter;
    SubmissionLimits limits;
};
