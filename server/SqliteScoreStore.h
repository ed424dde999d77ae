// The score table in an SQLite file: the embedded default, for one machine.
#pragma once

#include "server/ScoreStore.h"

#include <mutex>
#include <string>

struct sqlite3;

// One connection in write-ahead-log mode with full synchronisation, so that an entry acknowledged
// is on the disk before the answer leaves; statements are serialised by a lock (each takes
// microseconds). Other processes may open the same file: they wait for each other's writes up to
// BusyMs.
class SqliteScoreStore : public ScoreStore {
public:
    static constexpr int BusyMs = 5000;

    // Opens (creating when missing) the database file at `path` and migrates its schema.
    // Throws Failure.
    explicit SqliteScoreStore(const std::string& path);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    Added Add(const Game& game) override;
    std::optional<Entry> Find(const std::string& gameKey) override;
    std::vector<Entry> Best(int limit) override;
    std::optional<std::string> Replay(long long id) override;
    long long Count() override;

private:
    void Migrate();

    std::mutex lock;
    sqlite3* database = nullptr;
};
