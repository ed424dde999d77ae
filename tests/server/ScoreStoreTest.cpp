// The score table's storage, the same cases on SQLite and (check_server.sh) PostgreSQL: ranking,
// each game kept once, replays, the schema's migration, writers at once.
#include "server/SqliteScoreStore.h"
#include "server/StoreOpener.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

namespace {

using namespace servertest;

ScoreStore::Game GameOf(const std::string& name, int score, const std::string& key) {
    ScoreStore::Game game;
    game.name = name;
    game.score = score;
    game.level = 1 + score / 200;
    game.date = "2026-12-17T03:57:25Z";
    game.received = "2026-12-18T09:00:00Z";
    game.gameKey = key;
    game.replay = "trundlebeak replay\nversion 1\n# " + key + "\n";
    return game;
}

class ScoreStoreTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql" && !PostgresScratch::Available())
            GTEST_SKIP() << "no PostgreSQL cluster: scripts/check_server.sh runs these in one";
        database = std::make_unique<TestDatabase>(GetParam(), folder.Path());
        store = StoreOpener::Open(database->Url());
    }

    WorkFolder folder;
    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<ScoreStore> store;
};

TEST_P(ScoreStoreTest, RanksByScoreThenByWhoCameFirst) {
    const struct {
        const char* name;
        int score;
        int rankWhenAdded;
    } added[] = {{"a", 100, 1}, {"b", 300, 1}, {"c", 100, 3}, {"d", 200, 2}, {"e", 0, 5}};
    for (const auto& entry : added) {
        const ScoreStore::Added result = store->Add(GameOf(entry.name, entry.score, entry.name));
        EXPECT_TRUE(result.isNew) << entry.name;
        EXPECT_EQ(result.entry.rank, entry.rankWhenAdded) << entry.name;
        EXPECT_EQ(result.entry.name, entry.name);
    }
    const std::vector<ScoreStore::Entry> best = store->Best(10);
    const char* order[] = {"b", "d", "a", "c", "e"};
    ASSERT_EQ(best.size(), 5u);
    for (size_t i = 0; i < best.size(); ++i) {
        EXPECT_EQ(best[i].name, order[i]);
        EXPECT_EQ(best[i].rank, static_cast<long long>(i + 1));
    }
    EXPECT_EQ(store->Best(2).size(), 2u);
    EXPECT_EQ(store->Count(), 5);
}

TEST_P(ScoreStoreTest, KeepsEachGameOnce) {
    const ScoreStore::Added first = store->Add(GameOf("kiwi", 500, "same"));
    const ScoreStore::Added again = store->Add(GameOf("other", 999, "same"));
    EXPECT_TRUE(first.isNew);
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.entry.id, first.entry.id);
    EXPECT_EQ(again.entry.name, "kiwi");
    EXPECT_EQ(again.entry.score, 500);
    EXPECT_EQ(store->Count(), 1);
    const std::optional<ScoreStore::Entry> found = store->Find("same");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, first.entry.id);
    EXPECT_FALSE(store->Find("never"));
}

TEST_P(ScoreStoreTest, GivesBackEachGamesReplay) {
    const ScoreStore::Added kept = store->Add(GameOf("kiwi", 500, "key-1"));
    const std::optional<std::string> replay = store->Replay(kept.entry.id);
    ASSERT_TRUE(replay);
    EXPECT_EQ(*replay, GameOf("kiwi", 500, "key-1").replay);
    EXPECT_FALSE(store->Replay(kept.entry.id + 1));
}

TEST_P(ScoreStoreTest, KeepsItsEntriesWhenOpenedAgainAndMigratesOnce) {
    store->Add(GameOf("kiwi", 500, "key-1"));
    store.reset();
    for (int opened = 0; opened < 2; ++opened) {
        store = StoreOpener::Open(database->Url());
        EXPECT_EQ(store->Count(), 1);
    }
}

TEST_P(ScoreStoreTest, TakesWritersAtOnceLosingNone) {
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w)
        writers.emplace_back([this, w] {
            for (int g = 0; g < 25; ++g) {
                // Each game twice, by two writers: kept once.
                const std::string key = std::to_string((w / 2) * 100 + g);
                store->Add(GameOf("w" + std::to_string(w), g, key));
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(store->Count(), 100);
    EXPECT_EQ(store->Best(1000).size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ScoreStoreTest, testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(Postgres, ScoreStoreTest, testing::Values("postgresql"));

TEST(SqliteScoreStore, RefusesADatabaseOfANewerSchema) {
    WorkFolder folder;
    const std::string path = folder.Path() + "/scores.sqlite";
    SqliteScoreStore(path).Count();
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, "INSERT INTO schema_version (version) VALUES (99)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
    try {
        SqliteScoreStore opened(path);
        ADD_FAILURE() << "a newer schema was opened";
    } catch (const ScoreStore::Failure& failure) {
        EXPECT_TRUE(support::Has(failure.what(), "newer")) << failure.what();
    }
}

TEST(StoreOpener, NamesWhatItCannotOpen) {
    const struct {
        const char* database;
        const char* reason;
    } cases[] = {{"mysql://host/db", "must be sqlite:PATH or postgresql://"},
                 {"sqlite:", "names no file"},
                 {"sqlite:/nonexistent-folder/scores.sqlite", "cannot open"}};
    for (const auto& check : cases) {
        try {
            StoreOpener::Open(check.database);
            ADD_FAILURE() << check.database << " was opened";
        } catch (const ScoreStore::Failure& failure) {
            EXPECT_TRUE(support::Has(failure.what(), check.reason)) << check.database << ": " << failure.what();
        }
    }
    EXPECT_EQ(StoreOpener::Shown("postgresql://scores:secret@db.example/scores"), "postgresql://scores:...@db.example/scores");
    EXPECT_EQ(StoreOpener::Shown("sqlite:/var/lib/scores.sqlite"), "sqlite:/var/lib/scores.sqlite");
}

}  // namespace
