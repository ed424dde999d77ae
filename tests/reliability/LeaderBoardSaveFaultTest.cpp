// Saving the score table when the process is killed part way, and when the disk fills up.
#include "scores/LeaderBoard.h"
#include "tests/scores/ScoreTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/BareGameEngine.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using scoretest::Padded;
using scoretest::Rows;
using scoretest::SaveMessage;
using scoretest::TableOf;

namespace {

// The file Save writes for these rows (names as one word each, best first).
std::string FileText(const Rows& rows) {
    std::string text;
    for (const auto& [name, score] : rows)
        text += name + "\n" + std::to_string(score) + "\n";
    return text;
}

// Two full tables of different lengths and contents: whichever of them a file holds, a mix of
// the two, or one cut short, cannot be mistaken for either.
const Rows OldTable = {{"ada", 9000}, {"bo", 800}, {"cy", 700}, {"di", 600}, {"ed", 500},
                       {"flo", 400}, {"gus", 300}, {"hal", 200}, {"ivy", 100}, {"jo", 50}};
const Rows NewTable = {{"katherine", 123456}, {"leopold", 23456}, {"maximilian", 3456},
                       {"nathaniel", 2456}, {"octavia", 1456}, {"penelope", 956},
                       {"quentin", 856}, {"rosalind", 756}, {"sebastian", 656}, {"theodora", 556}};

// Fills a table from rows, through the file as the game would.
void LoadRows(const WorkFolder& folder, LeaderBoard& board, const Rows& rows) {
    folder.WriteFile(WorkFolder::ScoreFile, FileText(rows));
    ASSERT_TRUE(board.Load());
    board.SortOnce();
    ASSERT_EQ(TableOf(board), Padded(rows));
}

}  // namespace

TEST(LeaderBoardSaveFaults, SavesKilledAtRandomMomentsLeaveTheOldTableOrTheNewNeverATornOne) {
    WorkFolder folder;
    BareGameEngine engine;
    LeaderBoard oldBoard(&engine);
    LeaderBoard newBoard(&engine);
    LoadRows(folder, newBoard, NewTable);
    LoadRows(folder, oldBoard, OldTable);  // the file holds the old table to begin with

    constexpr int Kills = 240;
    std::mt19937 random(7);
    int killedWhileWriting = 0;
    int foundOld = 0;
    int foundNew = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        // Saves the two tables in turn until killed; says so once the first save is done.
        const pid_t child = childprocess::Fork(
            [&] {
                close(started[0]);
                for (long round = 0;; ++round) {
                    (round % 2 == 0 ? newBoard : oldBoard).Save();
                    if (round == 0 && write(started[1], "s", 1) != 1)
                        return 3;
                }
            },
            0);
        ASSERT_GE(child, 0);
        close(started[1]);
        char signal = 0;
        ASSERT_EQ(read(started[0], &signal, 1), 1) << "the saving child died before saving";
        close(started[0]);
        usleep(static_cast<useconds_t>(random() % 4000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        const childprocess::Outcome ended = childprocess::WaitFor(child, -1);
        ASSERT_TRUE(!ended.exited && ended.status == SIGKILL) << "kill " << kill;

        if (!scoretest::TemporaryFiles().empty())
            ++killedWhileWriting;
        LeaderBoard reread(&engine);
        ASSERT_TRUE(reread.Load()) << "kill " << kill;
        const Rows found = TableOf(reread);
        foundOld += found == Padded(OldTable);
        foundNew += found == Padded(NewTable);
        ASSERT_TRUE(found == Padded(OldTable) || found == Padded(NewTable))
            << "kill " << kill << " left:\n" << folder.ReadFile(WorkFolder::ScoreFile);
    }
    std::printf("%d kills, %d of them while a save was being written; the file then held the "
                "old table %d times and the new one %d times\n",
                Kills, killedWhileWriting, foundOld, foundNew);
    RecordProperty("kills", Kills);
    RecordProperty("killsWhileWriting", killedWhileWriting);
    EXPECT_GT(killedWhileWriting, 0) << "no kill came during a save: the test proved nothing";

    // The half-written temporary files left by kills do not stand in the way of the next save,
    // which removes them.
    EXPECT_TRUE(newBoard.Save());
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), FileText(NewTable));
    EXPECT_EQ(scoretest::TemporaryFiles(), std::vector<std::string>{});
}

TEST(LeaderBoardSaveFaults, ASaveThatRunsOutOfDiskFailsWithItsMessageAndKeepsThePreviousFile) {
    const std::string previous = FileText(OldTable);
    const std::string replacement = FileText(NewTable);
    struct Case {
        const char* what;
        rlim_t limit;  // bytes a file of the saving process may reach
        bool saves;
    };
    const Case cases[] = {
        {"no room at all", 0, false},
        {"room for one byte", 1, false},
        {"room for half the table", replacement.size() / 2, false},
        {"one byte short", replacement.size() - 1, false},
        {"just enough room", replacement.size(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        LoadRows(folder, board, NewTable);
        folder.WriteFile(WorkFolder::ScoreFile, previous);

        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t child = childprocess::Fork(
            [&] {
                // Writing past the limit fails with EFBIG instead of killing the process.
                signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{c.limit, c.limit};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    return 3;
                close(output[0]);
                if (dup2(output[1], STDOUT_FILENO) < 0)
                    return 3;
                return board.Save() ? 0 : 1;
            },
            0);
        ASSERT_GE(child, 0);
        close(output[1]);
        std::string printed;
        char buffer[256];
        for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
            printed.append(buffer, static_cast<size_t>(n));
        close(output[0]);
        const childprocess::Outcome ended = childprocess::WaitFor(child, -1);
        ASSERT_TRUE(ended.exited);
        ASSERT_NE(ended.status, 3) << "the child could not limit its file size";

        EXPECT_EQ(ended.status == 0, c.saves) << "Save's result";
        EXPECT_EQ(printed, c.saves ? "" : SaveMessage);
        EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), c.saves ? replacement : previous);
        EXPECT_EQ(scoretest::TemporaryFiles(), std::vector<std::string>{});
    }
}
