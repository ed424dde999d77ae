// The score table: its box, the order of equal scores, entering a score and drawing the rows.
#include "scores/LeaderBoard.h"
#include "ScoreTestSupport.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/BareGameEngine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using scoretest::Padded;
using scoretest::Rows;
using scoretest::TableOf;

namespace {

// A table read from a file holding `content`, in the work folder.
struct LoadedBoard {
    LoadedBoard(const WorkFolder& folder, const std::string& content) {
        folder.WriteFile(WorkFolder::ScoreFile, content);
        EXPECT_TRUE(board.Load());
    }
    // Declared before the board, which takes its address: members are built in this order and
    // destroyed in reverse, so the engine outlasts the board.
    BareGameEngine engine;
    LeaderBoard board{&engine};
};

// Bytes and time together tell an untouched file from one rewritten with the same contents, which
// the bytes alone would miss.
struct FileStamp {
    std::string bytes;
    time_t modified = 0;
};

FileStamp StampOf(const WorkFolder& folder) {
    struct stat info {};
    stat(WorkFolder::ScoreFile, &info);
    return {folder.ReadFile(WorkFolder::ScoreFile), info.st_mtime};
}

}  // namespace

// The screen size is set before the board is built, because the box is read from a const board on
// which no method has run yet. A 450 by 640 screen gives a box of 410 by 600.
TEST(LeaderBoard, StartsWithTenEmptySlotsInItsBox) {
    BareGameEngine engine;
    engine.screenWidth = 450;
    engine.screenHeight = 640;
    const LeaderBoard board(&engine);
    EXPECT_EQ(board.x, 10);
    EXPECT_EQ(board.y, 130);
    EXPECT_EQ(board.previousX, 10);
    EXPECT_EQ(board.previousY, 130);
    EXPECT_EQ(board.width, 410);
    EXPECT_EQ(board.height, 600);
    EXPECT_FALSE(board.IsSorted());
    EXPECT_EQ(TableOf(board), Padded({}));
}

// The fixed seed gives the same tables in each run. The cast to int comes before the subtraction,
// so a remainder of 0 becomes -1 and not a huge unsigned number. Names are unique within a table,
// so a score moved without its name shows up.
TEST(LeaderBoardSort, KeepsRecordsWholeAndOrdersThemBestFirst) {
    std::mt19937 random(7);
    for (int size = 1; size <= 40; ++size) {
        std::vector<ScoreEntry> table;
        for (int i = 0; i < size; ++i)  // few distinct scores, so that many are equal
            table.emplace_back(("n" + std::to_string(i)).c_str(),
                               static_cast<int>(random() % 6) - 1);
        std::vector<std::pair<std::string, int>> before;
        for (const ScoreEntry& e : table)
            before.emplace_back(e.GetName(), e.GetScore());

        LeaderBoard::SortByScore(table.data(), 0, size - 1);

        std::vector<std::pair<std::string, int>> after;
        for (const ScoreEntry& e : table)
            after.emplace_back(e.GetName(), e.GetScore());
        for (int i = 1; i < size; ++i)
            EXPECT_GE(table[i - 1].GetScore(), table[i].GetScore()) << "size " << size;
        // Equal scores may come out in any order here, so both lists are put in one order before
        // they are compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "records lost or mixed up, size " << size;
    }
}

// Both bounds are inclusive: 1 to 3 turns b, c, d into d, c, b. The lowest score at index 0 and
// the highest at index 4 would move if the sort reached them.
TEST(LeaderBoardSort, SortsOnlyTheGivenRange) {
    ScoreEntry table[] = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
    LeaderBoard::SortByScore(table, 1, 3);
    const char* expected[] = {"a", "d", "c", "b", "e"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(table[i].GetName(), expected[i]) << i;
}

// Equal scores do not keep their file order: in both cases the later of the two ends up ahead, C
// before B and d before b.
TEST(LeaderBoardSort, PutsEqualScoresInTheTableOrder) {
    struct Case {
        const char* file;
        Rows sorted;
    };
    const Case cases[] = {
        {"A\n100\nB\n50\nC\n50\n", {{"A", 100}, {"C", 50}, {"B", 50}}},
        {"a\n10\nb\n30\nc\n20\nd\n30\n", {{"d", 30}, {"b", 30}, {"c", 20}, {"a", 10}}},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        LoadedBoard loaded(folder, c.file);
        loaded.board.SortOnce();
        EXPECT_TRUE(loaded.board.IsSorted());
        EXPECT_EQ(TableOf(loaded.board), Padded(c.sorted)) << c.file;
    }
}

// SortOnce leaves A, C, B. Submitting D then yields A, D, B, C, so the older equal entries change
// places among themselves too. The file gets the four filled rows without the empty slots, and no
// temporary file stays beside it.
TEST(LeaderBoardSubmit, PlacesAnEqualScoreAheadOfTheOlderOnesAndWritesTheFile) {
    WorkFolder folder;
    LoadedBoard loaded(folder, "A\n100\nB\n50\nC\n50\n");
    loaded.board.SortOnce();
    loaded.board.Submit(ScoreEntry("D", 50));
    EXPECT_TRUE(loaded.board.IsSorted());
    EXPECT_EQ(TableOf(loaded.board), Padded({{"A", 100}, {"D", 50}, {"B", 50}, {"C", 50}}));
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), "A\n100\nD\n50\nB\n50\nC\n50\n");
    EXPECT_EQ(support::NamesIn("assets"), std::vector<std::string>{"high_scores.txt"});
}

// The full table runs from p0 with 100 down to p9 with 10. A 9 is below the last entry and changes
// neither table nor file, while a 10 equals it and takes its slot.
TEST(LeaderBoardSubmit, ReplacesTheLastEntryWhenEqualAndIgnoresALowerScore) {
    std::string file;
    Rows full;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "p" + std::to_string(i);
        file += name + "\n" + std::to_string(100 - 10 * i) + "\n";
        full.emplace_back(name, 100 - 10 * i);
    }
    WorkFolder folder;
    LoadedBoard loaded(folder, file);
    // Moves the file's time away from now; otherwise a rewrite within the same second would leave
    // st_mtime equal and go unnoticed.
    support::Backdate(WorkFolder::ScoreFile);
    const FileStamp before = StampOf(folder);

    loaded.board.Submit(ScoreEntry("low", 9));
    EXPECT_EQ(TableOf(loaded.board), full);
    const FileStamp untouched = StampOf(folder);
    EXPECT_EQ(untouched.bytes, before.bytes);
    EXPECT_EQ(untouched.modified, before.modified);
    EXPECT_EQ(support::NamesIn("assets"), std::vector<std::string>{"high_scores.txt"});

    loaded.board.Submit(ScoreEntry("tie", 10));
    Rows replaced = full;
    replaced.back() = {"tie", 10};
    EXPECT_EQ(TableOf(loaded.board), replaced);
    const std::string written = folder.ReadFile(WorkFolder::ScoreFile);
    EXPECT_NE(written.find("tie\n10\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("p9"), std::string::npos) << written;
}

// A failed Load leaves a usable table of empty slots, so the best score is -1 and even a 0 gets
// in. Submit then creates the file.
TEST(LeaderBoardSubmit, CreatesTheFileWhenThereIsNone) {
    WorkFolder folder;
    BareGameEngine engine;
    LeaderBoard board(&engine);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(board.Load());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Couldn't load file \"assets/high_scores.txt\"");
    EXPECT_EQ(board.GetBest().GetScore(), -1);
    board.Submit(ScoreEntry("first", 0));
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), "first\n0\n");
}

// The file is out of order and SortOnce is not called, so b can come first only if GetBest sorts.
TEST(LeaderBoard, GetBestSortsFirst) {
    WorkFolder folder;
    LoadedBoard loaded(folder, "a 10 b 30 c 20");
    const ScoreEntry best = loaded.board.GetBest();
    EXPECT_STREQ(best.GetName(), "b");
    EXPECT_EQ(best.GetScore(), 30);
    EXPECT_TRUE(loaded.board.IsSorted());
}

TEST(LeaderBoard, AdvanceAsksForNothing) {
    BareGameEngine engine;
    LeaderBoard board(&engine);
    engine.redrawPending = false;
    board.Advance(10);
    EXPECT_FALSE(engine.redrawPending);
}

// The index counts from 0, so 9 gives rank 10. A negative score shows -/- even with a name, while
// 0 is a real score. Numbers are right-aligned to ten characters, and 100%s must come out
// unchanged rather than act as a format.
TEST(LeaderBoardRows, FormatRankNameAndScore) {
    struct Case {
        ScoreEntry entry;
        int index;
        const char* rank;
        const char* name;
        const char* score;
    };
    const Case cases[] = {
        {{"trund", 1234}, 0, "  1.", "trund.", "      1234"},
        {{}, 9, " 10.", "-/-", "        -/-"},
        {{"neg", -5}, 4, "  5.", "-/-", "        -/-"},
        {{"zero", 0}, 1, "  2.", "zero.", "         0"},
        {{"abcdefghijklmnopqrs", INT_MAX}, 2, "  3.", "abcdefghijklmnopqrs.", "2147483647"},
        {{"", 8}, 3, "  4.", ".", "         8"},
        {{"100%s", 7}, 5, "  6.", "100%s.", "         7"},
    };
    for (const Case& c : cases) {
        const LeaderBoard::RowTexts row = LeaderBoard::FormatRow(c.entry, c.index);
        EXPECT_STREQ(row.rank, c.rank) << c.entry.GetName();
        EXPECT_STREQ(row.name, c.name) << c.entry.GetName();
        EXPECT_STREQ(row.score, c.score) << c.entry.GetName();
    }
}

// Keeps the pixels of Draw, then paints the expected texts on an equally cleared screen and
// compares the two. Row tops are 35 pixels apart, from 130 to 445. Draw has to sort, since bob
// comes first in the file.
TEST(LeaderBoardDraw, DrawsTheSortedRowsAtTheirPlacesInTheRowColour) {
    WorkFolder folder;
    BareGameEngine engine;
    ASSERT_TRUE(scoretest::StartWithFont(folder, engine)) << "no TrueType font to draw with";
    folder.WriteFile(WorkFolder::ScoreFile, "bob 7\ntrund 1234\n");  // not in order
    LeaderBoard board(&engine);
    ASSERT_TRUE(board.Load());

    scoretest::ClearScreen(engine, 0x000000);
    board.Draw();
    const std::vector<uint32_t> drawn = harness::Pixels(engine);

    // The picture the rows must make: each text alone at its place.
    scoretest::ClearScreen(engine, 0x000000);
    for (int i = 0; i < 10; ++i) {
        const int top = 130 + 35 * i;
        char rank[16];
        std::snprintf(rank, sizeof rank, "%3d.", i + 1);
        const char* name = i == 0 ? "trund." : i == 1 ? "bob." : "-/-";
        const char* score = i == 0 ? "      1234" : i == 1 ? "         7" : "        -/-";
        engine.DrawText(10, top, rank, 0x5B3D7E);
        engine.DrawText(60, top, name, 0x5B3D7E);
        engine.DrawText(310, top, score, 0x5B3D7E);
        // Two blank pictures would compare equal, so each row must hold some pixels of the text
        // colour.
        EXPECT_GT(harness::CountColour(engine, 0x5B3D7E, 10, top, 450, top + 35), 0) << "row " << i;
    }
    EXPECT_TRUE(drawn == harness::Pixels(engine)) << "rows differ from the expected picture";

    SDL_Rect area{};
    board.GetUpdateRect(&area);
    EXPECT_EQ(area.x, 10);
    EXPECT_EQ(area.y, 130);
    EXPECT_EQ(area.w, 410);
    EXPECT_EQ(area.h, 600);
    engine.Shutdown();
}
