// The score table in PostgreSQL: for a site whose server processes share one database.
#pragma once

#include "server/ScoreStore.h"

#include <pqxx/connection>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Keeps a few connections, each used by one request at a time (a request takes an idle one or
// opens another; at most MaxIdle are kept idle). A connection the database dropped is opened
// again once within the same call. Nothing is kept in the process: any number of server
// processes may share the database; the unique game key keeps each game once among all of them,
// and the migration takes an advisory lock so that processes starting together migrate once.
class PostgresScoreStore : public ScoreStore {
public:
    static constexpr int MaxIdle = 16;

    // Connects with `url` (postgresql://..., or "postgresql://" alone for what libpq's PG*
    // environment variables say) and migrates the schema. Throws Failure.
    explicit PostgresScoreStore(std::string url);
    ~PostgresScoreStore() override;

    Added Add(const Game& game) override;
    std::optional<Entry> Find(const std::string& gameKey) override;
    std::vector<Entry> Best(int limit) override;
    std::optional<std::string> Replay(long long id) override;
    long long Count() override;

private:
    // Runs `body` with a connection of its own; Failure for any database error.
    template <typename Body>
    auto WithConnection(Body body) -> decltype(body(std::declval<pqxx::connection&>()));
    std::unique_ptr<pqxx::connection> Take();
    void Give(std::unique_ptr<pqxx::connection> connection);

    std::string url;
    std::mutex lock;
    std::vector<std::unique_ptr<pqxx::connection>> idle;
};
