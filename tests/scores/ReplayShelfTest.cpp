// The replays of the score table: rows paired with their files, and the files of entries gone removed.
#include "scores/ReplayShelf.h"
#include "ScoreTestSupport.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/BareGameEngine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Folder = "assets/replays/";

// A replay file of the entry, kept at the stamp's moment, last changed `age` seconds from now
// (negative: before).
std::string Put(WorkFolder& work, const std::string& namePart, int score, const std::string& stamp, int age) {
    const std::string name = namePart + "-" + std::to_string(score) + "-" + stamp + ".replay";
    work.WriteFile(Folder + name, "replay of " + namePart);
    timeval now {};
    gettimeofday(&now, nullptr);
    const timeval times[2] = {{now.tv_sec + age, 0}, {now.tv_sec + age, 0}};
    EXPECT_EQ(utimes((Folder + name).c_str(), times), 0);
    return name;
}

std::vector<std::string> NamesLeft() {
    return support::NamesIn(Folder);
}

std::string FileOf(const ReplayFolder::Stored& stored) {
    return stored.path.empty() ? "" : fs::path(stored.path).filename().string();
}

}  // namespace

// Rows of one name and score take their files newest first; an empty name is kept as "--"; files
// of entries not in the table, and rows beyond their files, pair with nothing.
TEST(ReplayShelf, PairsEachRowWithTheFileOfItsEntryNewestFirst) {
    WorkFolder work;
    BareGameEngine engine;
    ASSERT_TRUE(scoretest::StartWithFont(work, engine));
    work.WriteFile("assets/high_scores.txt", "a\n50\nb\n40\na\n50\n--\n30\na\n50\nc\n20\n");
    const std::string newest = Put(work, "a", 50, "20261217T000003.000Z", -10);
    const std::string older = Put(work, "a", 50, "20261217T000002.000Z", -10);
    const std::string empty = Put(work, "__", 30, "20261217T000001.000Z", -10);
    const std::string c = Put(work, "c", 20, "20261217T000001.000Z", -10);
    Put(work, "d", 10, "20261217T000001.000Z", -10);
    Put(work, "c", 21, "20261217T000001.000Z", -10);

    LeaderBoard board(&engine);
    ASSERT_TRUE(board.Load());
    board.SortOnce();
    const ReplayShelf::Rows rows = ReplayShelf(engine.GetDataFolder()).Match(board);
    std::vector<std::string> files;
    for (const ReplayFolder::Stored& row : rows)
        files.push_back(FileOf(row));
    // Sorted: a 50, a 50, a 50, b 40, -- 30, c 20, then four empty slots.
    EXPECT_EQ(files, (std::vector<std::string>{newest, older, "", "", empty, c, "", "", "", ""}));
    engine.Shutdown();
}

// After a save, a replay goes when the table has no row left for it: the file just kept takes
// its row first, then the newest of its name and score. What changed after the save began (another
// game keeping its own) is never touched; a failed keep removes nothing.
TEST(ReplayShelf, RemovesOnlyTheReplaysOfEntriesNoLongerInTheTable) {
    WorkFolder work;
    BareGameEngine engine;
    ASSERT_TRUE(scoretest::StartWithFont(work, engine));
    work.WriteFile("assets/high_scores.txt", "a\n50\nb\n40\n");
    const std::string aOld = Put(work, "a", 50, "20261217T000001.000Z", -100);
    const std::string aOlder = Put(work, "a", 50, "20261216T000001.000Z", -100);
    const std::string b = Put(work, "b", 40, "20261217T000001.000Z", -100);
    const std::string gone = Put(work, "c", 10, "20261217T000001.000Z", -100);
    const std::string another = Put(work, "d", 5, "20261217T000009.000Z", +100);  // kept by another game meanwhile
    work.WriteFile(Folder + "notes.txt", "not a replay");

    LeaderBoard board(&engine);
    ASSERT_TRUE(board.Load());
    timeval now {};
    gettimeofday(&now, nullptr);
    const timespec since{now.tv_sec, 0};
    const ReplayShelf shelf(engine.GetDataFolder());

    // Nothing just kept: each entry keeps its newest replay.
    EXPECT_EQ(shelf.Prune(board, since, ""), 2);
    EXPECT_EQ(NamesLeft(), (std::vector<std::string>{aOld, b, another, "notes.txt"}));

    // The table's a 50 is the one just kept: the older one goes.
    const ReplayFolder::Moment when = ReplayFolder::Moment::Now();
    const ReplayFolder::Saved kept = shelf.Keep("a", 50, when, "replay of a", board, since);
    ASSERT_TRUE(kept.saved);
    const std::string own = fs::path(kept.path).filename().string();
    EXPECT_EQ(NamesLeft(), (std::vector<std::string>{own, b, another, "notes.txt"}));

    // A keep that fails (every name it may take is taken) removes nothing, although the table
    // has a row for only one of the replays of z 1.
    work.WriteFile("assets/high_scores.txt", "z\n1\n");
    ASSERT_TRUE(board.Load());
    std::vector<std::string> expected{own, b, another, "notes.txt"};
    for (int ms = 0; ms < ReplayFolder::NameAttempts; ++ms)
        expected.push_back(Put(work, "z", 1, when.Later(ms).Stamp(), -100));
    std::sort(expected.begin(), expected.end());
    const ReplayFolder::Saved refused = shelf.Keep("z", 1, when, "replay of z", board, since);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.error, EEXIST);
    EXPECT_EQ(NamesLeft(), expected);
    engine.Shutdown();
}
