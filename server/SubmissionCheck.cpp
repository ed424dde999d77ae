// The cheap checks of a submitted replay: parsing, the name box's rules, the date, the length, the key.
#include "server/SubmissionCheck.h"

#include <openssl/evp.h>

#include <cstdio>

SubmissionCheck::Result SubmissionCheck::Check(const std::string& bytes, const SubmissionLimits& limits) {
    Result result;
    std::string message;
    const Replay::Refusal refusal = Replay::Parse(bytes, result.replay, message);
    if (refusal != Replay::Refusal::None) {
        result.reason = "not a replay this server plays: " + message;
        return result;
    }
    const Replay& replay = result.replay;
    if (!IsAllowedName(replay.name)) {
        result.reason = replay.name.empty() ? std::string("the replay names no player")
                                            : "the name must be 1 to 19 digits and lower-case letters";
        return result;
    }
    if (!replay.saved.empty() && !IsWellFormedDate(replay.saved)) {
        result.reason = "the date it was saved is not a moment such as 2026-12-17T15:30:12Z";
        return result;
    }
    if (static_cast<long long>(replay.endClock) - replay.startClock > limits.maxGameMs) {
        result.reason = "the game is longer than this server checks (" + std::to_string(limits.maxGameMs / 60000) +
                        " minutes)";
        return result;
    }
    result.gameKey = GameKey(replay);
    if (result.gameKey.empty()) {
        result.reason = "the server could not take the game's fingerprint";
        return result;
    }
    result.accepted = true;
    return result;
}

bool SubmissionCheck::IsAllowedName(const std::string& name) {
    if (name == "--")
        return true;
    if (name.empty() || name.size() > Replay::MaxNameLength)
        return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

bool SubmissionCheck::IsWellFormedDate(const std::string& date) {
    // YYYY-MM-DDTHH:MM:SSZ: digits where the pattern has 9, the rest as written.
    static const char pattern[] = "9999-99-99T99:99:99Z";
    if (date.size() != sizeof pattern - 1)
        return false;
    for (size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (pattern[i] == '9' ? !digit : date[i] != pattern[i])
            return false;
    }
    const auto field = [&date](size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
    const int month = field(5);
    const int day = field(8);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && field(11) <= 23 && field(14) <= 59 &&
           field(17) <= 60;
}

std::string SubmissionCheck::GameKey(const Replay& replay) {
    std::string game = std::to_string(replay.seed) + " " + std::to_string(replay.startClock) + " " +
                       std::to_string(replay.endClock) + "\n";
    for (const Replay::Event& event : replay.events) {
        if (event.action == Replay::Action::Pause)
            continue;
        game += std::to_string(event.clock) + (event.action == Replay::Action::Press ? " press " : " release ") +
                Replay::NameOf(event.input) + "\n";
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(game.data(), game.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}
