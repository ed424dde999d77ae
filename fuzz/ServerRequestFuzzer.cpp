// libFuzzer target: any bytes as what a request gives the score server: a submission's body, the
// limit and id of its paths, a verifying child's verdict line; each read and its answer checked.
#include "server/ReplayVerifier.h"
#include "server/ScoreApi.h"
#include "server/SubmissionCheck.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "server request check failed: %s: %s\n", what, detail.c_str());
    std::abort();
}

// An answer the server sends: JSON, ASCII without markup, an object holding a string "error".
void CheckRefusal(const ApiReply& reply) {
    for (char c : reply.body) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || c == '<' || c == '>' || c == '&')
            Fail("a refusal holds a byte it must not", reply.body);
    }
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (!answer.is_object() || !answer.contains("error") || !answer["error"].is_string())
        Fail("a refusal is not {\"error\": text}", reply.body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The body of POST /api/v1/scores.
    const SubmissionCheck::Result checked = SubmissionCheck::Check(bytes, SubmissionLimits());
    if (checked.accepted) {
        if (checked.gameKey.size() != 64 || !SubmissionCheck::IsAllowedName(checked.replay.name))
            Fail("an accepted submission without its key or with a name the box cannot type", bytes);
        // What the server keeps is its own text of the replay: it reads back as the same game.
        const SubmissionCheck::Result kept = SubmissionCheck::Check(checked.replay.Text(), SubmissionLimits());
        if (!kept.accepted || kept.gameKey != checked.gameKey)
            Fail("the kept text of a game is another game", bytes);
    } else {
        if (checked.reason.empty())
            Fail("a refusal without its reason", bytes);
        CheckRefusal(ScoreApi::Error(422, checked.reason));
    }

    // The limit of GET /api/v1/scores and the id of GET /api/v1/replays/ID.
    if (const std::optional<int> limit = ScoreApi::ReadLimit(bytes); limit && (*limit < 1 || *limit > ScoreStore::MaxLimit))
        Fail("a limit out of its range", bytes);
    if (const std::optional<long long> id = ScoreApi::ReadId(bytes); id && *id < 1)
        Fail("an id out of its range", bytes);

    // A verifying child's line, as its parent reads it; what it reads writes back alike.
    ReplayVerifier::Verdict verdict;
    if (ReplayVerifier::Verdict::Read(bytes, verdict)) {
        ReplayVerifier::Verdict again;
        if (!ReplayVerifier::Verdict::Read(verdict.Line(), again) || again.accepted != verdict.accepted ||
            again.score != verdict.score || again.level != verdict.level)
            Fail("a verdict does not read back as itself", bytes);
    }
    return 0;
}
