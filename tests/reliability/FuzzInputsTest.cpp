// The fuzzers' seed inputs, and every input a fuzzer once found fault with, replayed through the
// very checks the fuzzers make; and the file model those checks rely on.
#include "fuzz/HighScoreDrawCheck.h"
#include "fuzz/HighScoreFileCheck.h"
#include "fuzz/ReplayFileCheck.h"
#include "fuzz/WholeGameCheck.h"
#include "tests/scores/ScoreTestSupport.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/BareGameEngine.h"
#include "tests/support/SmallHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The seed corpus of a fuzzer and the fixtures of its findings, in name order.
std::vector<fs::path> InputsOf(const std::string& fuzzer) {
    std::vector<fs::path> inputs;
    const fs::path source(TRUNDLE_SOURCE_DIR);
    for (const fs::path& folder : {source / "fuzz" / "corpus" / fuzzer,
                                   source / "tests" / "reliability" / "fixtures" / fuzzer}) {
        // With an error code the iterator does not throw on a missing folder but yields no files.
        // A fuzzer without fixtures is therefore fine, and the callers check the number of inputs
        // to notice a lost corpus.
        std::error_code missing;
        for (const auto& file : fs::directory_iterator(folder, missing))
            if (file.is_regular_file())
                inputs.push_back(file.path());
    }
    // Directory order is unspecified, so sorting keeps the order of runs and failures the same
    // everywhere.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

const uint8_t* Data(const std::string& bytes) {
    // The pointer borrows the string's buffer, so the string must outlive its use. The length
    // travels separately, because inputs may contain zero bytes.
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

}  // namespace

TEST(HighScoreFileModel, ReadsTheFileAsTheFormatSays) {
    using Pairs = std::vector<HighScoreFileCheck::Pair>;
    const std::string longName(30, 'n');
    struct Case {
        std::string file;
        Pairs pairs;
    };
    // Names keep 19 characters and end at a zero byte. Scores stop at the first character that is
    // not part of a number, give 0 when there is none, and are held at the int limits; a name
    // without a score is dropped. In the last two cases the limit falls inside "ab 12": with
    // ReadLimit - 3 spaces it cuts before the 1, so no pair is left, and with one space fewer the
    // 1 is still read and the 2 is lost.
    const Case cases[] = {
        {"", {}},
        {" \t\n", {}},
        {"trund 120 bob 80", {{"trund", 120}, {"bob", 80}}},
        {"ann\r\n30\r\nben\r\n20\r\n", {{"ann", 30}, {"ben", 20}}},
        {"a 12abc b abc c -5 d +7 e - f", {{"a", 12}, {"b", 0}, {"c", -5}, {"d", 7}, {"e", 0}}},
        {"big 99999999999 small -99999999999", {{"big", INT_MAX}, {"small", INT_MIN}}},
        {longName + " 1", {{longName.substr(0, 19), 1}}},
        {std::string("ab\0cd 5 \0x 6", 12), {{"ab", 5}, {"", 6}}},
        {std::string(1030, '0') + "5 7", {{std::string(19, '0'), 7}}},
        {"n " + std::string(1030, '0') + "5", {{"n", 0}}},
        {std::string(LeaderBoard::ReadLimit - 3, ' ') + "ab 12", {}},  // the score past 64 KiB
        {std::string(LeaderBoard::ReadLimit - 4, ' ') + "ab 12", {{"ab", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighScoreFileCheck::PairsOf(c.file), c.pairs) << c.file.substr(0, 40);

    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += "p" + std::to_string(i) + " " + std::to_string(i) + "\n";
    // Ten pairs are kept in file order, not by score: p10 has the highest score and is the one
    // left out.
    const Pairs tenPairs = HighScoreFileCheck::PairsOf(eleven);
    ASSERT_EQ(tenPairs.size(), 10u);
    EXPECT_EQ(tenPairs.back(), HighScoreFileCheck::Pair("p9", 9));
}

TEST(HighScoreFileFuzzInputs, EveryCommittedInputPassesTheChecks) {
    WorkFolder folder;
    BareGameEngine engine;
    ASSERT_TRUE(scoretest::StartWithFont(folder, engine));
    const std::vector<fs::path> inputs = InputsOf("high_score_file_fuzzer");
    ASSERT_GE(inputs.size(), 5u) << "the seed corpus is missing";
    for (const fs::path& input : inputs) {
        const std::string bytes = support::ReadAll(input.string());
        // Each input gets a new check, but the engine and its font are shared, so it is shut down
        // once, after both corpora.
        EXPECT_EQ(HighScoreFileCheck(engine).Run(Data(bytes), bytes.size()), "") << input;
    }
    const std::vector<fs::path> drawn = InputsOf("high_score_draw_fuzzer");
    ASSERT_GE(drawn.size(), 5u) << "the drawing fuzzer's seed corpus is missing";
    for (const fs::path& input : drawn) {
        const std::string bytes = support::ReadAll(input.string());
        EXPECT_EQ(HighScoreDrawCheck(engine).Run(Data(bytes), bytes.size()), "") << input;
    }
    engine.Shutdown();
}

TEST(WholeGameFuzzInputs, EveryCommittedInputPassesTheChecksAndTogetherTheyReachEveryState) {
    const std::vector<fs::path> inputs = InputsOf("whole_game_fuzzer");
    ASSERT_GE(inputs.size(), 3u) << "the seed corpus is missing";
    unsigned statesSeen = 0;
    bool playbackSeen = false;
    for (const fs::path& input : inputs) {
        // A new folder for each script keeps files written by one game from reaching the next. It
        // is declared before the check and so outlives it.
        WorkFolder folder;
        folder.CopyAllAssets();
        const std::string bytes = support::ReadAll(input.string());
        WholeGameCheck check;
        EXPECT_EQ(check.Run(Data(bytes), bytes.size()), "") << input;
        // Gathers one bit per state over all the scripts, so no single script has to reach them
        // all.
        statesSeen |= check.StatesSeen();
        playbackSeen = playbackSeen || check.PlaybackSeen();
    }
    // 0x1F is the five lowest bits, 1 + 2 + 4 + 8 + 16, one for each state. A sixth state would
    // need a wider mask here and a seed that reaches it.
    EXPECT_EQ(statesSeen, 0x1Fu) << "the seed scripts do not reach all five states";
    EXPECT_TRUE(playbackSeen) << "no seed script plays a replay back";
}

TEST(ReplayFileFuzzInputs, EveryCommittedInputPassesTheChecksAndTheSeedsAreReadAndRefused) {
    const std::vector<fs::path> inputs = InputsOf("replay_file_fuzzer");
    ASSERT_GE(inputs.size(), 5u) << "the seed corpus is missing";
    int read = 0;
    for (const fs::path& input : inputs) {
        const std::string bytes = support::ReadAll(input.string());
        EXPECT_EQ(ReplayFileCheck::Run(Data(bytes), bytes.size()), "") << input;
        Replay replay;
        std::string message;
        // Counts an input as read when Parse gives no refusal. This is apart from the checks
        // above, which a refused file must pass too.
        read += Replay::Parse(bytes, replay, message) == Replay::Refusal::None ? 1 : 0;
    }
    // Seeds on both sides of the reader's judgement, so that fuzzing starts from both.
    EXPECT_GE(read, 3);
    // At least three inputs must be refused: with eight inputs, for example, read has to lie
    // between 3 and 5.
    EXPECT_LE(read, static_cast<int>(inputs.size()) - 3);
}
