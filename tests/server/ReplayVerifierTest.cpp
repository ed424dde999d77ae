// Verification with the game's own code: true games accepted, in the same way with the game's
// pictures, sounds and font as without them (the server's children load none).
#include "game/GameFiles.h"
#include "server/ReplayVerifier.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace servertest;

TEST(ReplayVerifier, PlaysAlikeWithAndWithoutTheGamesData) {
    WorkFolder folder;  // assets/ empty: a DataFolder made from nothing finds no file in it
    std::vector<std::string> games = {Fixture("short.replay"), Fixture("bees.replay"), Fixture("super-jumps.replay")};
    for (const std::string& made : DistinctGames(4))
        games.push_back(made);
    std::vector<ReplayVerifier::Verdict> bare;
    for (const std::string& game : games)
        bare.push_back(ReplayVerifier::Verify(game, SubmissionLimits(), DataFolder()));
    folder.CopyAllAssets();
    for (size_t i = 0; i < games.size(); ++i) {
        const ReplayVerifier::Verdict dressed = ReplayVerifier::Verify(games[i], SubmissionLimits(), GameFiles::WorkingFolder());
        EXPECT_TRUE(bare[i].accepted) << i << ": " << bare[i].reason;
        EXPECT_TRUE(dressed.accepted) << i << ": " << dressed.reason;
        EXPECT_EQ(bare[i].score, dressed.score) << i;
        EXPECT_EQ(bare[i].level, dressed.level) << i;
    }
}

TEST(ReplayVerifier, RefusesAClaimTheGameDoesNotMake) {
    WorkFolder folder;
    const ReplayVerifier::Verdict verdict =
        ReplayVerifier::Verify(Replaced(Fixture("super-jumps.replay"), "score 1374", "score 1375"), SubmissionLimits(), DataFolder());
    EXPECT_FALSE(verdict.accepted);
    EXPECT_EQ(verdict.score, 1374);
    EXPECT_TRUE(support::Has(verdict.reason, "1374 points, not 1375")) << verdict.reason;
}

}  // namespace
