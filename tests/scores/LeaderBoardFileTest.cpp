// The high-score file: the reader's word rules and limits, the format written, and safe saving.
#include "engine/files/FileLock.h"
#include "scores/LeaderBoard.h"
#include "ScoreTestSupport.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/BareGameEngine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using scoretest::LoadMessage;
using scoretest::Padded;
using scoretest::Rows;
using scoretest::SaveMessage;
using scoretest::TableOf;

namespace {

// Every byte of a literal, NUL bytes included (the terminating one left out).
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    // The length is given because a string built from the pointer alone would stop at the first
    // NUL.
    return std::string(literal, N - 1);
}

// Reads `content` as the file into a fresh table; returns Load's result.
bool LoadFrom(const WorkFolder& folder, const std::string& content, LeaderBoard& board) {
    // The path is relative, so `folder` has to be the current folder and `board` has to use its
    // default path for both steps to meet at one file.
    folder.WriteFile(WorkFolder::ScoreFile, content);
    return board.Load();
}

}  // namespace

TEST(LeaderBoardLoad, ReadsPairsOfWordsInFileOrder) {
    const std::string nineteen = "abcdefghijklmnopqrs";
    // The long words tell two limits apart: a word's text is cut, but the whole word is still used
    // up. The 3000 w's give a name of 19, and the 9 after them is its score rather than the rest
    // of the word.
    const std::string longWord(3000, 'w');
    struct Case {
        const char* what;
        std::string content;
        Rows rows;  // in file order, before any sorting
    };
    // Only whitespace parts words, so the NUL case splits into `ab\0cd`, `7`, `\0x`, `8`, `y`,
    // `4\0z` and `5`. Cutting each at its NUL gives ab 7, an empty name with 8, and y 4; the 5 is
    // left as a name without a score and dropped. Scores follow atoi's rule of stopping at the
    // first character that is no digit (12abc gives 12, abc gives 0), but values beyond int end at
    // its limits.
    const Case cases[] = {
        {"one per line", "trund\n120\nbob\n80\n", {{"trund", 120}, {"bob", 80}}},
        {"one line", "trund 120 bob 80", {{"trund", 120}, {"bob", 80}}},
        {"no final line end", "x\n5", {{"x", 5}}},
        {"any whitespace", " \t\r\n x \v\f 5 \r\n\r\n", {{"x", 5}}},
        {"atoi words", "a 12abc b abc c -5 d +7", {{"a", 12}, {"b", 0}, {"c", -5}, {"d", 7}}},
        {"empty file", "", {}},
        {"only whitespace", " \n\t\n ", {}},
        {"name without score, file ends at it", "a 1 b", {{"a", 1}}},
        {"name without score, whitespace after", "a 1 b\n", {{"a", 1}}},
        {"name of 20 or more", nineteen + "tuvw 3", {{nineteen, 3}}},
        {"word of 1024 or more as name", longWord + " 9 next 4", {{std::string(19, 'w'), 9}, {"next", 4}}},
        {"word of 1024 or more as score", "a " + std::string(2000, '7') + " b 2",
         {{"a", INT_MAX}, {"b", 2}}},
        {"score beyond int, negative", "a -99999999999 b 2", {{"a", INT_MIN}, {"b", 2}}},
        {"NUL ends the text of its word", Bytes("ab\0cd 7 \0x 8 y 4\0z 5"),
         {{"ab", 7}, {"", 8}, {"y", 4}}},
        {"binary bytes stay in names", Bytes("\x01\xff\x80 6"), {{"\x01\xff\x80", 6}}},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        EXPECT_TRUE(LoadFrom(folder, c.content, board)) << c.what;
        EXPECT_EQ(TableOf(board), Padded(c.rows)) << c.what;
        // Load keeps the file's order and leaves the table marked unsorted, which is why the
        // Submit tests below call SortOnce after loading.
        EXPECT_FALSE(board.IsSorted()) << c.what;
    }
}

TEST(LeaderBoardLoad, IgnoresPairsAfterTheTenth) {
    std::string content;
    Rows first10;
    for (int i = 0; i < 12; ++i) {
        // Scores rise with the line number, so a reader that kept the ten best pairs would hold n2
        // to n11 and fail here; the first ten have to stay.
        content += "n" + std::to_string(i) + " " + std::to_string(i) + "\n";
        if (i < 10)
            first10.emplace_back("n" + std::to_string(i), i);
    }
    WorkFolder folder;
    BareGameEngine engine;
    LeaderBoard board(&engine);
    EXPECT_TRUE(LoadFrom(folder, content, board));
    // Ten rows fill the table, so the expected rows need no padding.
    EXPECT_EQ(TableOf(board), first10);
}

TEST(LeaderBoardLoad, ReadsOnlyTheFirst64KiBOfAFile) {
    const size_t limit = LeaderBoard::ReadLimit;
    const std::string huge(4 << 20, 'x');
    struct Case {
        const char* what;
        std::string content;
        Rows rows;
        bool table;  // the part read holds an entry; a file of words without one is refused
    };
    // The spaces place each pair against the limit. With limit - 6 of them, `ab 12` ends at byte
    // limit - 1 and its line end is the last byte read. With limit - 3, `ab ` uses up the rest and
    // the score is not read, so no entry is left and the file is refused. With limit - 4, `a 12`
    // just fits and the 3 is lost, giving 12.
    const Case cases[] = {
        {"one huge word, no line end", huge, {}, false},
        {"a pair, then one huge word", "a 1\n" + huge, {{"a", 1}}, true},
        {"a huge name cut before its score", huge + " " + std::string(4 << 20, '5'), {}, false},
        {"a pair ending one byte inside the bound", std::string(limit - 6, ' ') + "ab 12\n" + huge,
         {{"ab", 12}}, true},
        {"a score beyond the bound", std::string(limit - 3, ' ') + "ab 12\n", {}, false},
        {"a score cut at the bound", std::string(limit - 4, ' ') + "a 123", {{"a", 12}}, true},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        // A refused file may print a message; it is caught and dropped, as only the result and the
        // table matter here.
        testing::internal::CaptureStdout();
        EXPECT_EQ(LoadFrom(folder, c.content, board), c.table) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TableOf(board), Padded(c.rows)) << c.what;
    }
}

TEST(LeaderBoardLoad, ReportsAFileThatCannotBeReadAndKeepsTheTable) {
    struct Case {
        const char* what;
        std::function<void(const WorkFolder&)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const WorkFolder&) { fs::remove(WorkFolder::ScoreFile); }},
        {"a folder", [](const WorkFolder&) {
             // On Linux a folder can be opened for reading and fail only at the first read, so
             // this reaches a later step than the missing file does.
             fs::remove(WorkFolder::ScoreFile);
             fs::create_directory(WorkFolder::ScoreFile);
         }},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        // The table needs an entry before the failing Load, or a Load that clears the table first
        // would go unnoticed.
        ASSERT_TRUE(LoadFrom(folder, "kept 5\n", board));
        c.spoil(folder);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(board.Load()) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), LoadMessage) << c.what;
        EXPECT_EQ(TableOf(board), Padded({{"kept", 5}})) << c.what;
    }
}

// Bytes with an entry are a table that saves and reads back the same; bytes of words without
// one are no table, refused and never written over.
TEST(LeaderBoardLoad, AnyBytesGiveATableThatSavesAndReadsBackTheSameOrAreLeftAlone) {
    // Bytes weighted towards the ones that matter to the reader: separators, NUL, digits, signs.
    const char alphabet[] = {' ', '\n', '\t', '\r', '\v', '\f', '\0', '-', '+', '5', '0', '9',
                             'a', 'z', '_', '\x01', '\x7f', '\x80', '\xff'};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round number names the same bytes on the next run.
    std::mt19937 random(2024);
    for (int round = 0; round < 60; ++round) {
        std::string content(random() % 400, ' ');
        // One byte in four can have any value; the others come from the alphabet, so that words,
        // numbers and separators turn up often enough to form pairs.
        for (char& byte : content)
            byte = random() % 4 == 0 ? static_cast<char>(random() % 256)
                                     : alphabet[random() % sizeof alphabet];
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        testing::internal::CaptureStdout();
        const bool table = LoadFrom(folder, content, board);
        // A refused file has to leave a notice for the player and also block the later Save, which
        // would otherwise replace the player's bytes with an empty table.
        if (!table) {
            EXPECT_NE(board.GetNotice(), "") << "round " << round;
            EXPECT_FALSE(board.Save()) << "round " << round;
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), content) << "round " << round;
            continue;
        }
        testing::internal::GetCapturedStdout();
        Rows expected;
        for (const auto& [name, score] : TableOf(board)) {
            EXPECT_LE(name.size(), 19u) << "round " << round;
            // Save leaves out negative scores and writes an empty name as `--`, so the expected
            // rows get the same two changes. Nothing else in a name can change: it was read as one
            // word and holds no whitespace.
            if (score >= 0)
                expected.emplace_back(name.empty() ? "--" : name, score);
        }
        ASSERT_TRUE(board.Save()) << "round " << round;
        // A second table reads the file back, so the comparison rests on what was written and not
        // on what `board` still has in memory.
        LeaderBoard reread(&engine);
        ASSERT_TRUE(reread.Load());
        EXPECT_EQ(TableOf(reread), Padded(expected)) << "round " << round;
    }
}

TEST(LeaderBoardSave, WritesNamesAndScoresOfTheFilledSlotsOnly) {
    WorkFolder folder;
    BareGameEngine engine;
    LeaderBoard board(&engine);
    ASSERT_TRUE(LoadFrom(folder, "a -5 b 7 c 0", board));
    EXPECT_TRUE(board.Save());
    // The -5 is left out but the 0 is written: zero is a real score, and only a negative one
    // counts as an unfilled slot.
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), "b\n7\nc\n0\n");
    // The score file has to be alone in its folder afterwards, so any helper file a save makes
    // there must be gone again.
    EXPECT_EQ(support::NamesIn("assets"), std::vector<std::string>{"high_scores.txt"});
}

TEST(LeaderBoardSave, WritesEveryNameAsOneWordSoThePairsStayInStep) {
    WorkFolder folder;
    BareGameEngine engine;
    LeaderBoard board(&engine);
    testing::internal::CaptureStdout();
    board.Load();  // no file yet
    testing::internal::GetCapturedStdout();
    board.Submit(ScoreEntry("", 50));  // a name the player deleted entirely
    board.Submit(ScoreEntry("two words", 40));
    // Whitespace in a name would shift every later pair: `two words` followed by 40 would read
    // back as two with score 0, and then 40 as the next name. Each whitespace character therefore
    // becomes an underscore.
    board.Submit(ScoreEntry("tab\there\nnl", 30));
    board.Submit(ScoreEntry("last", 20));
    // No Save is called here; Submit writes the file itself.
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile),
              "--\n50\ntwo_words\n40\ntab_here_nl\n30\nlast\n20\n");

    LeaderBoard reread(&engine);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(TableOf(reread),
              Padded({{"--", 50}, {"two_words", 40}, {"tab_here_nl", 30}, {"last", 20}}));
}

TEST(LeaderBoardSave, FailsWithItsMessageWhenTheFileCannotBeWrittenAndTheTableKeepsTheEntry) {
    struct Case {
        const char* what;
        std::function<bool()> spoil;  // false when the case cannot be set up here
    };
    // Each set-up may run twice on the same folder and says whether it is in place.
    const Case cases[] = {
        {"the file's place is taken by a folder",
         [] {
             // On the second run the path is a folder that is not empty, which remove cannot
             // delete. The error_code form takes that failure without throwing, and the check
             // below decides whether the set-up stands.
             std::error_code error;
             fs::remove(WorkFolder::ScoreFile, error);
             fs::create_directories(std::string(WorkFolder::ScoreFile) + "/inside");
             return fs::is_directory(WorkFolder::ScoreFile);
         }},
        {"no assets folder to write into",
         [] {
             // A plain file named assets makes every path below it impossible to open, even for
             // root, whom missing write permission would not stop.
             fs::remove_all("assets");
             std::FILE* blocker = std::fopen("assets", "w");
             return blocker != nullptr && std::fclose(blocker) == 0;
         }},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        ASSERT_TRUE(LoadFrom(folder, "old\n5\nolder\n3\n", board)) << c.what;
        board.SortOnce();
        if (!c.spoil()) {
            ADD_FAILURE() << "could not set up: " << c.what;
            continue;
        }
        testing::internal::CaptureStdout();
        board.Submit(ScoreEntry("new", 9));
        // Submit takes the file's present contents first, yet only the save message may appear.
        // Unlike a removed file, which empties the table, a blocked path leaves the old entries in
        // memory beside the new one.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), SaveMessage) << c.what;
        // The table in memory keeps the new entry.
        EXPECT_EQ(TableOf(board), Padded({{"new", 9}, {"old", 5}, {"older", 3}})) << c.what;
        // The obstacle is put in place again so that Save meets it whatever Submit left behind.
        ASSERT_TRUE(c.spoil()) << c.what;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(board.Save()) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), SaveMessage) << c.what;
    }
}

TEST(LeaderBoardSubmit, EntersTheScoreIntoTheTableAsTheFileHoldsItNow) {
    struct Case {
        const char* what;
        std::string fileMeanwhile;  // what another game (or the player) left in the file since
        bool removed;               // the file was removed since
        Rows table;                 // the table and file after Submit of "late" 40
    };
    // The file counts, not the memory: other 45 joins the table and puts late 40 third, and after
    // an emptied or removed file a and b do not come back.
    const Case cases[] = {
        {"unchanged", "a\n50\nb\n30\n", false, {{"a", 50}, {"late", 40}, {"b", 30}}},
        {"another game entered a score", "a\n50\nother\n45\nb\n30\n", false,
         {{"a", 50}, {"other", 45}, {"late", 40}, {"b", 30}}},
        {"the file was emptied", "", false, {{"late", 40}}},
        {"the file was removed", "", true, {{"late", 40}}},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        BareGameEngine engine;
        LeaderBoard board(&engine);
        ASSERT_TRUE(LoadFrom(folder, "a\n50\nb\n30\n", board)) << c.what;
        board.SortOnce();
        if (c.removed)
            fs::remove(WorkFolder::ScoreFile);
        else
            folder.WriteFile(WorkFolder::ScoreFile, c.fileMeanwhile);
        testing::internal::CaptureStdout();
        board.Submit(ScoreEntry("late", 40));
        // Even the removed file gives no load message here, since Submit takes it as an empty
        // table.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        EXPECT_EQ(TableOf(board), Padded(c.table)) << c.what;
        std::string text;
        for (const auto& [name, score] : c.table)
            text += name + "\n" + std::to_string(score) + "\n";
        EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), text) << c.what;
    }
}

TEST(LeaderBoardSubmit, TwoTablesReadAtTheSameTimeKeepEachOthersScores) {
    WorkFolder folder;
    folder.WriteFile(WorkFolder::ScoreFile, "a\n50\n");
    BareGameEngine engine;
    LeaderBoard first(&engine);
    LeaderBoard second(&engine);
    ASSERT_TRUE(first.Load());
    ASSERT_TRUE(second.Load());
    first.SortOnce();
    second.SortOnce();
    first.Submit(ScoreEntry("first", 70));
    // `second` was loaded before 70 was entered and knows only a 50. Saving that stale table would
    // lose the 70, so Submit has to read the file again.
    second.Submit(ScoreEntry("second", 60));
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), "first\n70\nsecond\n60\na\n50\n");
    // A score below the table on disk changes nothing, although the stale table had room.
    std::string full;
    for (int i = 0; i < 10; ++i)
        full += "p" + std::to_string(i) + "\n" + std::to_string(100 - i) + "\n";
    folder.WriteFile(WorkFolder::ScoreFile, full);
    // The file now holds 100 down to 91 in all ten slots, so 65 finds no place and the file must
    // stay byte for byte the same.
    first.Submit(ScoreEntry("low", 65));
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), full);
}

TEST(LeaderBoardFile, UsesThePathItIsGivenInEveryMessageAndForEveryFile) {
    WorkFolder folder;
    BareGameEngine engine;
    fs::create_directories("data/scores");
    LeaderBoard board(&engine, "data/scores/table");
    EXPECT_EQ(board.GetFilePath(), "data/scores/table");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(board.Load());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Couldn't load file \"data/scores/table\"");
    board.Submit(ScoreEntry("ann", 5));
    EXPECT_EQ(folder.ReadFile("data/scores/table"), "ann\n5\n");
    // A path fixed anywhere in loading or saving would show up as a file at the default place.
    EXPECT_FALSE(folder.Exists(WorkFolder::ScoreFile));

    // A folder at the table's own path makes the write fail, and the message has to name that
    // path.
    fs::create_directory("data/scores/table.d");
    LeaderBoard blocked(&engine, "data/scores/table.d");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(blocked.Save());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Couldn't load file \"data/scores/table.d\" - for writing operation");
}

TEST(LeaderBoardSubmit, ALockHeldElsewhereIsReportedAndTheScoreStillSaved) {
    WorkFolder folder;
    folder.WriteFile(WorkFolder::ScoreFile, "a\n50\n");
    // Another process takes the file's lock and keeps it until this one is done.
    int locked[2];
    // `locked` carries the child's word that it holds the lock; `done` tells it to let go.
    int done[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = childprocess::Fork([&] {
        close(locked[0]);
        // The child must close its own copy of the write end, or its read below would not see the
        // end of the pipe when the parent closes its copy.
        close(done[1]);
        const FileLock lock(WorkFolder::ScoreFile, 0);
        const char said = lock.IsLocked() ? 'y' : 'n';
        if (write(locked[1], &said, 1) != 1)
            return 2;
        // This read lasts until the parent closes `done`, and `lock` stays in scope, and so held,
        // until the function returns.
        char go = 0;
        (void)!read(done[0], &go, 1);
        return 0;
    });
    ASSERT_GE(holder, 0);
    // With the parent's copy closed, a child that dies early makes the read below return 0 and
    // fail the test instead of hanging it.
    close(locked[1]);
    close(done[0]);
    char said = 0;
    ASSERT_EQ(read(locked[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');

    BareGameEngine engine;
    LeaderBoard board(&engine);
    ASSERT_TRUE(board.Load());
    // The holder lets go only after Submit has returned, so the wait for the lock has to end by
    // itself.
    board.SetLockWait(50);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    board.Submit(ScoreEntry("b", 60));
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string reported = testing::internal::GetCapturedStderr();
    // Closing the pipe releases the holder. It has to come before WaitFor, or parent and child
    // would wait for each other.
    close(done[1]);
    close(locked[0]);
    const childprocess::Outcome ended = childprocess::WaitFor(holder, -1);
    EXPECT_TRUE(ended.exited && ended.status == 0);

    EXPECT_EQ(printed, "");
    // The lock's trouble goes to standard error alone, and the score is saved all the same.
    EXPECT_EQ(reported, "Score file \"assets/high_scores.txt\" not locked (another program holds it): "
                        "saving without the lock\n");
    EXPECT_EQ(folder.ReadFile(WorkFolder::ScoreFile), "b\n60\na\n50\n");
}
