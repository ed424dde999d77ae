// The real score server on the loopback address: games kept and ranked, forged ones refused, load,
// a kill during submissions, and the HTTP side's limits, on SQLite and (check_server.sh) PostgreSQL.
#include "server/SubmissionCheck.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <set>
#include <thread>

namespace {

using namespace servertest;
using nlohmann::json;

// Runs each test once for each kind of database, named by the parameter. The database is made in
// SetUp, since it needs both the parameter and the folder, and the tests start the server
// themselves with its URL. Members are destroyed in reverse order: first the server, then the
// database it uses, then the folder.
class ScoreServerTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // Skipping here returns before the database is made, and GoogleTest then does not run the
        // test's body, so no test meets the null pointer.
        if (GetParam() == "postgresql" && !PostgresScratch::Available())
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/check_server.sh runs these in one";
        database = std::make_unique<TestDatabase>(GetParam(), folder.Path());
    }

    // POSTs `body` as a replay; the status, and the JSON answer (null when it is not JSON). With
    // no answer: -1, and {"error": why} as the client saw it.
    static std::pair<int, json> Submit(httplib::Client& client, const std::string& body) {
        const httplib::Result result = client.Post("/api/v1/scores", body, "text/plain");
        if (!result)
            return {-1, json{{"error", "no answer: " + httplib::to_string(result.error())}}};
        // Text that is not JSON does not throw; it gives a value for which is_object() is false.
        // Callers that cannot count on an answer test that before they read a field.
        return {result->status, json::parse(result->body, nullptr, false)};
    }

    static json Table(httplib::Client& client, int limit) {
        const httplib::Result result = client.Get("/api/v1/scores?limit=" + std::to_string(limit));
        // A failed EXPECT does not leave the function, so the line below must handle a missing
        // answer itself.
        EXPECT_TRUE(result && result->status == 200);
        return result ? json::parse(result->body, nullptr, false) : json();
    }

    WorkFolder folder;
    std::unique_ptr<TestDatabase> database;
    ServerProcess server;
};

TEST_P(ScoreServerTest, CommittedReplaysAreKeptAndRankedWithTheirTrueScores) {
    ASSERT_TRUE(server.Start(folder.Path(), database->Url()));
    auto client = server.Client();
    // Sent from the lowest score to the highest, so a table in order of arrival would fail the
    // ranking below.
    const struct {
        const char* file;
        int score;
        int level;
    } games[] = {{"short.replay", 170, 1}, {"bees.replay", 640, 4}, {"super-jumps.replay", 1374, 7}};
    // The three scores differ, so a score is enough to find the id its game was given.
    std::map<int, long long> idOfScore;
    for (const auto& game : games) {
        const auto [status, answer] = Submit(*client, Fixture(game.file));
        ASSERT_EQ(status, 201) << game.file << ": " << answer.dump();
        EXPECT_EQ(answer["entry"]["score"], game.score);
        EXPECT_EQ(answer["entry"]["level"], game.level);
        EXPECT_EQ(answer["entry"]["name"], "trund");
        idOfScore[game.score] = answer["entry"]["id"];
    }
    const json table = Table(*client, 10);
    ASSERT_EQ(table["scores"].size(), 3u);
    const int ranked[] = {1374, 640, 170};
    for (int rank = 1; rank <= 3; ++rank) {
        const json& entry = table["scores"][rank - 1];
        EXPECT_EQ(entry["rank"], rank);
        EXPECT_EQ(entry["score"], ranked[rank - 1]);
        EXPECT_EQ(entry["id"], idOfScore[ranked[rank - 1]]);
        // The kept replay is the same game, and says the same outcome.
        const httplib::Result replay = client->Get("/api/v1/replays/" + std::to_string(entry["id"].get<long long>()));
        ASSERT_TRUE(replay && replay->status == 200);
        // The downloaded text is checked again in the test's own process, so the score comes from
        // the replay itself and not from a number stored beside it.
        const SubmissionCheck::Result kept = SubmissionCheck::Check(replay->body, SubmissionLimits());
        ASSERT_TRUE(kept.accepted) << kept.reason;
        EXPECT_EQ(kept.replay.score, ranked[rank - 1]);
    }
}

TEST_P(ScoreServerTest, TheSameGameCountsOnceWhoeverSendsIt) {
    ASSERT_TRUE(server.Start(folder.Path(), database->Url()));
    auto client = server.Client();
    const std::string game = Fixture("short.replay");
    const auto [first, kept] = Submit(*client, game);
    ASSERT_EQ(first, 201) << kept.dump();
    // The second text differs only in the player's name. Both must give 200 instead of 201, with
    // the id and the name of the first submission, so sending a game again under another name does
    // not take it over.
    for (const std::string& again : {game, Replaced(game, "name trund", "name other")}) {
        const auto [status, answer] = Submit(*client, again);
        EXPECT_EQ(status, 200) << answer.dump();
        EXPECT_EQ(answer["entry"]["id"], kept["entry"]["id"]);
        EXPECT_EQ(answer["entry"]["name"], "trund");
    }
    EXPECT_EQ(Table(*client, 10)["scores"].size(), 1u);
}

// A replay changed in one way: what it is, how, and a part of the reason it is refused with.
struct Forgery {
    const char* what;
    // Gets the true replay and returns a changed copy. It is a plain function pointer, so the
    // lambdas in the table cannot capture anything.
    std::string (*change)(const std::string& bees);
    const char* reason;
};

// Changes the first character of the first place where `near` occurs, which must be in the text.
// Bit 5 is 0x20: it turns the p of "press" (0x70) into P (0x50) and a space (0x20) into a zero
// byte. Bit 0 turns t (0x74) into u (0x75).
std::string FlipBit(std::string text, const std::string& near, int bit) {
    const size_t at = text.find(near);
    EXPECT_NE(at, std::string::npos);
    text[at] = static_cast<char>(text[at] ^ (1 << bit));
    return text;
}

// Every change starts from the same true game, which scores 640 on level 4. The newline before "50
// press right" ties the match to the start of a line, so an event at 150 cannot match. The cut
// goes back from the middle to the last line end and keeps it, so the text loses whole lines and
// no line is left half written.
const Forgery Forgeries[] = {
    {"a higher score claimed", [](const std::string& bees) { return Replaced(bees, "score 640", "score 650"); },
     "640 points, not 650"},
    {"a key event changed", [](const std::string& bees) { return Replaced(bees, "\n50 press right", "\n50 press left"); },
     "ends otherwise"},
    {"a later end claimed", [](const std::string& bees) { return Replaced(bees, "end 14080", "end 14090"); },
     "ends otherwise"},
    {"a higher level claimed", [](const std::string& bees) { return Replaced(bees, "level 4", "level 5"); },
     "level 4, not 5"},
    {"its end cut off", [](const std::string& bees) { return bees.substr(0, bees.rfind('\n', bees.size() / 2) + 1); }, "truncated"},
    {"a bit flipped in a key's name", [](const std::string& bees) { return FlipBit(bees, "press right", 5); },
     "unknown event"},
    {"a bit flipped into a control character", [](const std::string& bees) { return FlipBit(bees, " right", 5); },
     "control character"},
    {"a bit flipped in the magic line", [](const std::string& bees) { return FlipBit(bees, "trundlebeak", 0); },
     "not a replay file"},
    {"another version's format", [](const std::string& bees) { return Replaced(bees, "version 1", "version 2"); },
     "newer than this game reads"},
    {"a name the name box cannot type", [](const std::string& bees) { return Replaced(bees, "name trund", "name Trund!"); },
     "name must be"},
    {"nothing", [](const std::string&) { return std::string(); }, "empty"},
};

TEST_P(ScoreServerTest, RefusesForgedAndDamagedReplaysWithTheirReason) {
    ASSERT_TRUE(server.Start(folder.Path(), database->Url()));
    auto client = server.Client();
    const std::string bees = Fixture("bees.replay");
    // All the forgeries go to one server from one address. No --rate is given, so together with
    // the true game at the end they have to fit within the server's default; keep that in mind
    // when adding more.
    for (const Forgery& forgery : Forgeries) {
        const auto [status, answer] = Submit(*client, forgery.change(bees));
        EXPECT_EQ(status, 422) << forgery.what;
        ASSERT_TRUE(answer.is_object() && answer.contains("error")) << forgery.what;
        EXPECT_TRUE(support::Has(answer["error"].get<std::string>(), forgery.reason))
            << forgery.what << ": " << answer["error"];
    }
    // Checked before the true game is sent, so an empty table means that none of the forgeries was
    // stored.
    EXPECT_EQ(Table(*client, 10)["scores"].size(), 0u);
    // The true game is still taken.
    EXPECT_EQ(Submit(*client, bees).first, 201);
}

TEST_P(ScoreServerTest, TakesTwoHundredSubmissionsFromTwentyClientsAtOnceLosingNoneKeepingEachOnce) {
    const std::vector<std::string> games = DistinctGames(20);
    ASSERT_EQ(games.size(), 20u);
    // All clients share the loopback address, so the limit for one address is switched off. Each
    // of the twenty has one request open at a time, fewer than the 64 places asked for in the
    // queue.
    ASSERT_TRUE(server.Start(folder.Path(), database->Url(), {"--rate", "0", "--queue", "64", "--check-seconds", "120"}));
    struct Answer {
        size_t game;
        int status;
        long long id;
        int score;
        std::string error;
    };
    std::mutex lock;
    std::vector<Answer> answers;
    std::vector<std::thread> clients;
    for (size_t c = 0; c < 20; ++c) {
        // The number c is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        clients.emplace_back([&, c] {
            auto client = server.Client();
            for (size_t k = 0; k < 10; ++k) {
                // Client c sends ten games in a row from number c, starting over after 19: client
                // 15 sends 15 to 19 and then 0 to 4. So each game comes from ten different
                // clients, often at nearly the same time.
                const size_t game = (c + k) % games.size();
                const auto [status, answer] = Submit(*client, games[game]);
                const json entry = answer.is_object() ? answer.value("entry", json::object()) : json::object();
                // Taken only once the answer is there. Holding the lock during Submit would send
                // the games one after another and test no load.
                std::lock_guard<std::mutex> held(lock);
                answers.push_back({game, status, entry.value("id", -1LL), entry.value("score", -1),
                                   answer.is_object() ? answer.value("error", std::string()) : std::string()});
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    ASSERT_EQ(answers.size(), 200u);
    std::map<size_t, std::set<long long>> idsOfGame;
    std::map<size_t, int> created;
    for (const Answer& answer : answers) {
        EXPECT_TRUE(answer.status == 201 || answer.status == 200)
            << "game " << answer.game << ": " << answer.status << " " << answer.error;
        // An answer without an entry adds the id -1, so a failed submission also shows up below as
        // a second id.
        idsOfGame[answer.game].insert(answer.id);
        created[answer.game] += answer.status == 201 ? 1 : 0;
    }
    std::set<long long> allIds;
    for (size_t game = 0; game < games.size(); ++game) {
        EXPECT_EQ(idsOfGame[game].size(), 1u) << "game " << game << " was given several ids";
        // Of the ten submissions of a game exactly one may be answered with 201; the others find
        // it already kept and get 200.
        EXPECT_EQ(created[game], 1) << "game " << game;
        allIds.insert(*idsOfGame[game].begin());
    }
    auto client = server.Client();
    // Asks for 1000, the highest limit the server takes, so an entry too many would be listed and
    // not cut off.
    const json table = Table(*client, 1000);
    ASSERT_EQ(table["scores"].size(), 20u);
    for (const json& entry : table["scores"])
        EXPECT_EQ(allIds.count(entry["id"].get<long long>()), 1u);
}

TEST_P(ScoreServerTest, KeepsEveryAcknowledgedEntryWhenKilledDuringSubmissions) {
    const std::vector<std::string> games = DistinctGames(24);
    ASSERT_EQ(games.size(), 24u);
    ASSERT_TRUE(server.Start(folder.Path(), database->Url(), {"--rate", "0", "--queue", "64"}));
    std::mutex lock;
    std::condition_variable acknowledged;
    std::map<long long, int> kept;  // id: score, of every 201 or 200
    std::vector<std::thread> clients;
    for (size_t c = 0; c < 4; ++c) {
        clients.emplace_back([&, c] {
            auto client = server.Client();
            // Each client takes every fourth game, client 1 for instance 1, 5, 9 and so on to 21.
            // That is six games each, and no game is sent twice.
            for (size_t game = c; game < games.size(); game += 4) {
                const auto [status, answer] = Submit(*client, games[game]);
                if ((status == 201 || status == 200) && answer.is_object()) {
                    std::lock_guard<std::mutex> held(lock);
                    kept[answer["entry"]["id"].get<long long>()] = answer["entry"]["score"].get<int>();
                    acknowledged.notify_all();
                } else if (status == -1) {
                    return;  // the server is gone
                }
            }
        });
    }
    {
        // Waits for six of the 24 games, so that the kill can fall among the remaining ones. The
        // block ends before the kill because the clients need this lock to record their last
        // answers.
        std::unique_lock<std::mutex> held(lock);
        ASSERT_TRUE(acknowledged.wait_for(held, std::chrono::seconds(120), [&] { return kept.size() >= 6; }));
    }
    // A process cannot catch SIGKILL, so the server has no chance to finish or close anything.
    server.End(SIGKILL);
    for (std::thread& client : clients)
        client.join();
    // Read without the lock, which is fine only because all the clients have been joined.
    ASSERT_GE(kept.size(), 6u);

    ServerProcess restarted;
    // A new process on the same database, which has to cope with whatever the killed one left
    // behind.
    ASSERT_TRUE(restarted.Start(folder.Path(), database->Url()));
    auto client = restarted.Client();
    std::map<long long, int> listed;
    const json table = Table(*client, 1000);
    for (const json& entry : table["scores"])
        listed[entry["id"].get<long long>()] = entry["score"].get<int>();
    // Only this direction is checked. The table may hold more than `kept`, since a game can be
    // stored just before the kill without its answer reaching the client.
    for (const auto& [id, score] : kept) {
        ASSERT_EQ(listed.count(id), 1u) << "entry " << id << " was acknowledged and is lost; "
                                        << listed.size() << " listed: " << restarted.Errors();
        EXPECT_EQ(listed[id], score);
    }
    // The table takes new games as before.
    EXPECT_TRUE(Submit(*client, Fixture("short.replay")).first == 201);
    restarted.End();
}

// The value must be spelled as SetUp compares it, and it is also handed to TestDatabase to choose
// the kind.
INSTANTIATE_TEST_SUITE_P(Sqlite, ScoreServerTest, testing::Values("sqlite"));
// These are registered on every machine and skip themselves in SetUp where no cluster is
// available.
INSTANTIATE_TEST_SUITE_P(Postgres, ScoreServerTest, testing::Values("postgresql"));

}  // namespace
