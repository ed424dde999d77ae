// The cheap checks of a submission: names by the name box's rules, dates, lengths, the game key.
#include "server/SubmissionCheck.h"

#include "tests/support/SmallHelpers.h"

#include <gtest/gtest.h>


namespace {

std::string Fixture(const std::string& name) {
    return support::ReadAll(std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays/" + name);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(SubmissionCheck, AcceptsTheCommittedReplays) {
    for (const char* name : {"short.replay", "bees.replay", "super-jumps.replay"}) {
        const SubmissionCheck::Result result = SubmissionCheck::Check(Fixture(name), SubmissionLimits());
        EXPECT_TRUE(result.accepted) << name << ": " << result.reason;
        EXPECT_EQ(result.gameKey.size(), 64u) << name;
    }
}

struct NameCase {
    const char* name;
    bool allowed;
};

class SubmissionCheckNames : public testing::TestWithParam<NameCase> {};

TEST_P(SubmissionCheckNames, FollowTheNameBox) {
    EXPECT_EQ(SubmissionCheck::IsAllowedName(GetParam().name), GetParam().allowed) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, SubmissionCheckNames,
                         testing::Values(NameCase{"trund", true}, NameCase{"kiwi7", true}, NameCase{"--", true},
                                         NameCase{"0123456789abcdefghi", true}, NameCase{"", false},
                                         NameCase{"0123456789abcdefghij", false}, NameCase{"Trund", false},
                                         NameCase{"a-b", false}, NameCase{"a_b", false}, NameCase{"<b>", false},
                                         NameCase{"-", false}));

TEST(SubmissionCheck, RefusesANameTheNameBoxCannotType) {
    const SubmissionCheck::Result result =
        SubmissionCheck::Check(Replaced(Fixture("short.replay"), "name trund", "name Trund<"), SubmissionLimits());
    EXPECT_FALSE(result.accepted);
    EXPECT_NE(result.reason.find("name"), std::string::npos) << result.reason;
}

TEST(SubmissionCheck, RefusesAGameLongerThanTheLimit) {
    SubmissionLimits limits;
    limits.maxGameMs = 5000;  // short.replay lasts 5.78 s
    const SubmissionCheck::Result result = SubmissionCheck::Check(Fixture("short.replay"), limits);
    EXPECT_FALSE(result.accepted);
    EXPECT_NE(result.reason.find("longer"), std::string::npos) << result.reason;
}

TEST(SubmissionCheck, DatesMustBeMoments) {
    EXPECT_TRUE(SubmissionCheck::IsWellFormedDate("2026-12-17T03:57:25Z"));
    for (const char* date : {"2026-13-17T03:57:25Z", "2026-12-00T03:57:25Z", "2026-12-17T24:00:00Z",
                             "2026-12-17 03:57:25Z", "2026-12-17T03:57:25", "yesterday", ""})
        EXPECT_FALSE(SubmissionCheck::IsWellFormedDate(date)) << date;
}

TEST(SubmissionCheck, TheGameKeyIgnoresNameDateClaimAndPauses) {
    const std::string original = Fixture("short.replay");
    const std::string key = SubmissionCheck::Check(original, SubmissionLimits()).gameKey;
    for (const std::string& same :
         {Replaced(original, "name trund", "name other"), Replaced(original, "saved 2026-12-17T03:57:25Z", "saved 2027-01-01T00:00:00Z"),
          Replaced(original, "score 170", "score 171"), Replaced(Replaced(original, "events 26", "events 25"), "840 pause\n", "")})
        EXPECT_EQ(SubmissionCheck::Check(same, SubmissionLimits()).gameKey, key);
    for (const std::string& other : {Replaced(original, "seed 4", "seed 5"), Replaced(original, "50 press right", "60 press right")})
        EXPECT_NE(SubmissionCheck::Check(other, SubmissionLimits()).gameKey, key);
}

}  // namespace
