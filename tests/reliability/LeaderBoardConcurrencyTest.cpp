// Many games entering scores into one score file at the same moment: none lost, none twice, never a torn file.
#include "engine/BaseEngine.h"
#include "engine/files/SmallFileReader.h"
#include "scores/LeaderBoard.h"
#include "tests/scores/ScoreTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WorkFolder.h"
#include "tests/support/BareGameEngine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using scoretest::Padded;
using scoretest::Rows;
using scoretest::TableOf;

namespace {

constexpr int Games = 20;   // processes per round
constexpr int Rounds = 10;

// Checks one read of the file: whole pairs, at most ten, best first, every pair one that was
// submitted. Returns "" or what is wrong.
std::string CheckWhole(const std::string& bytes, const std::set<std::string>& known) {
    std::istringstream words(bytes);
    std::vector<std::string> all;
    for (std::string word; words >> word;)
        all.push_back(word);
    if (all.size() % 2 != 0 || all.size() > 2 * LeaderBoard::EntryCount)
        return std::to_string(all.size()) + " words";
    long previous = -1;
    for (size_t i = 0; i < all.size(); i += 2) {
        if (known.count(all[i] + " " + all[i + 1]) == 0)
            return "an unknown pair " + all[i] + " " + all[i + 1];
        const long score = std::stol(all[i + 1]);
        if (previous >= 0 && score > previous)
            return "not best first";
        previous = score;
    }
    return "";
}

}  // namespace

TEST(LeaderBoardConcurrency, TwentyGamesAtOnceForTenRoundsKeepExactlyTheTenBestOfEverything) {
    WorkFolder folder;
    std::mt19937 random(1311);
    std::vector<int> pool(100000);
    for (size_t i = 0; i < pool.size(); ++i)
        pool[i] = static_cast<int>(i);
    std::shuffle(pool.begin(), pool.end(), random);  // every score submitted is a different one

    Rows submitted;
    std::set<std::string> known;  // "name score" of every pair submitted so far or in this round
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Rows offered;
        for (int game = 0; game < Games; ++game) {
            const std::string name = "r" + std::to_string(round) + "g" + std::to_string(game);
            const int score = pool[static_cast<size_t>(round * Games + game)];
            offered.emplace_back(name, score);
            known.insert(name + " " + std::to_string(score));
        }

        // A reader that looks at the file over and over while the games save, until told to stop.
        int stop[2];
        ASSERT_EQ(pipe(stop), 0);
        const pid_t reader = childprocess::Fork(
            [&] {
                close(stop[1]);
                pollfd stopped{stop[0], POLLIN, 0};
                for (int reads = 0;; ++reads) {
                    const SmallFileReader::Result read = SmallFileReader::Read(WorkFolder::ScoreFile);
                    if (read.outcome == SmallFileReader::Outcome::Read) {
                        const std::string fault = CheckWhole(read.bytes, known);
                        if (!fault.empty()) {
                            std::fprintf(stderr, "torn file: %s\n%s", fault.c_str(), read.bytes.c_str());
                            return 1;
                        }
                    }
                    if (poll(&stopped, 1, 0) > 0)
                        return 0;
                }
            },
            120);
        ASSERT_GE(reader, 0);
        close(stop[0]);

        // Every game reads the table at its game over, then all enter their scores at once.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> games;
        for (const auto& [name, score] : offered) {
            const pid_t game = childprocess::Fork(
                [&, name = name, score = score] {
                    close(start[1]);
                    if (freopen("/dev/null", "w", stdout) == nullptr)
                        return 3;
                    BareGameEngine engine;
                    LeaderBoard board(&engine);
                    board.SetLockWait(60000);  // waiting out the other nineteen is never a reason to go on alone
                    board.Load();
                    board.SortOnce();
                    char go = 0;
                    if (read(start[0], &go, 1) != 0)
                        return 3;
                    board.Submit(ScoreEntry(name.c_str(), score));
                    return 0;
                },
                120);
            ASSERT_GE(game, 0);
            games.push_back(game);
        }
        close(start[0]);
        close(start[1]);  // all games go
        for (const pid_t game : games) {
            const childprocess::Outcome ended = childprocess::WaitFor(game, -1);
            EXPECT_TRUE(ended.exited && ended.status == 0)
                << "a game ended with " << (ended.exited ? "status " : "signal ") << ended.status;
        }
        close(stop[1]);
        const childprocess::Outcome readerEnd = childprocess::WaitFor(reader, -1);
        EXPECT_TRUE(readerEnd.exited && readerEnd.status == 0) << "the reader saw a file that was not whole";

        submitted.insert(submitted.end(), offered.begin(), offered.end());
        Rows best = submitted;
        std::sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        best.resize(LeaderBoard::EntryCount);
        BareGameEngine engine;
        LeaderBoard board(&engine);
        ASSERT_TRUE(board.Load());
        EXPECT_EQ(TableOf(board), Padded(best)) << folder.ReadFile(WorkFolder::ScoreFile);
        EXPECT_EQ(scoretest::TemporaryFiles(), std::vector<std::string>{});
    }
}
