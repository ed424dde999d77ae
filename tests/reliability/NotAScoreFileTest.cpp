// A score file that holds no score at all (the settings, any file of words) is never written over: the table says so and keeps no score for the run.
#include "scores/LeaderBoard.h"
#include "scores/ScoreEntry.h"
#include "../support/BareGameEngine.h"
#include "../support/WorkFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace notascorefile {

// What the table shows and says for a file that is no score table.
constexpr const char* const NotATableProblem = "the file given is not a score table";

}  // namespace notascorefile

using namespace notascorefile;

TEST(NotAScoreFile, AFileHoldingNoWellFormedEntryIsNeverOverwrittenAndSaysSo) {
    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {
        {"the game's settings", "# El Trundlebeak's settings\nsound=on\nscale=2\nmusic-volume=7\nkey.left=left\n"},
        {"a file of words", "Dear diary, today I climbed very high.\n"},
        {"words whose scores are not numbers", "ann lots\nbob many\n"},
        {"a name without a score", "ann\n"},
        {"numbers glued to words", "ann 12points\nbob x5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        folder.WriteFile("notes", c.content);
        BareGameEngine engine;
        LeaderBoard board(&engine, "notes");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(board.Load());
        EXPECT_EQ(board.GetEntry(0).GetScore(), -1) << "no row is made of the file's words";
        EXPECT_NE(board.GetNotice().find("not a score table"), std::string::npos) << board.GetNotice();
        // Every later score of this run: refused with the reason the table shows, the file as it was.
        for (int game = 0; game < 3; ++game) {
            EXPECT_FALSE(board.Submit(ScoreEntry("zed", 100 + game)));
            EXPECT_EQ(board.GetSaveProblem(), NotATableProblem);
            EXPECT_FALSE(board.Save());
            EXPECT_EQ(board.GetSaveProblem(), NotATableProblem);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(folder.ReadFile("notes"), c.content);
        // The game shows the score under the table, and why it was not kept.
        EXPECT_TRUE(board.ShowUnsaved(ScoreEntry("zed", 100), board.GetSaveProblem()));
        EXPECT_EQ(board.GetNotice(), std::string("Score not saved: ") + NotATableProblem);
    }
}

TEST(NotAScoreFile, AnEmptyOrMissingFileIsStillAFreshTableAndARealTableStillTakesScores) {
    struct Case {
        const char* name;
        bool present;
        const char* content;
        const char* after;  // the file after a score of 50 by "zed"
    };
    const Case cases[] = {
        {"missing", false, "", "zed\n50\n"},
        {"empty", true, "", "zed\n50\n"},
        {"blank lines only", true, "\n \n\t\n", "zed\n50\n"},
        {"a table", true, "ann\n70\nbob\n20\n", "ann\n70\nzed\n50\nbob\n20\n"},
        {"a table with a stray word after it", true, "ann 70 bob", "ann\n70\nzed\n50\n"},
        {"a signed score", true, "ann +7\n", "zed\n50\nann\n7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        if (c.present)
            folder.WriteFile("scores", c.content);
        BareGameEngine engine;
        LeaderBoard board(&engine, "scores");
        testing::internal::CaptureStdout();
        board.Load();
        EXPECT_TRUE(board.Submit(ScoreEntry("zed", 50)));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(board.GetSaveProblem(), "");
        EXPECT_EQ(board.GetNotice(), "");
        EXPECT_EQ(folder.ReadFile("scores"), c.after);
    }
}
