// The score table in PostgreSQL: schema, migration under an advisory lock, bound parameters only.
#include "server/PostgresScoreStore.h"

#include <pqxx/pqxx>

namespace {

using Failure = ScoreStore::Failure;

// The schema, one step per version: step N brings version N-1 to N.
const char* const Migrations[] = {
    // 1: the table and the index its ranking reads.
    "CREATE TABLE scores ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
    " date TEXT NOT NULL, received TEXT NOT NULL,"
    " game_key TEXT NOT NULL UNIQUE, replay TEXT NOT NULL);"
    "CREATE INDEX scores_by_rank ON scores (score DESC, id);",
};
// Adding a step without raising SchemaVersion, or the reverse, stops the build here. Otherwise the
// constructor's loop could read past the array or leave a step out.
static_assert(sizeof Migrations / sizeof Migrations[0] == ScoreStore::SchemaVersion,
              "one migration step per schema version");

// The advisory lock the migration holds: any number of this server's processes starting at once.
constexpr long long MigrationLock = 0x7472756e646c65LL;  // "trundle"

// Reads columns by position, so a query whose rows come here must select id, name, score, level,
// date in that order. The rank is not a column: the caller fills it in.
ScoreStore::Entry EntryOf(const pqxx::row& row) {
    ScoreStore::Entry entry;
    entry.id = row[0].as<long long>();
    entry.name = row[1].as<std::string>();
    entry.score = row[2].as<int>();
    entry.level = row[3].as<int>();
    entry.date = row[4].as<std::string>();
    return entry;
}

// Takes the base transaction type so that Add can call it inside its writing transaction, where
// the new row is already visible, and Find inside a read-only one.
std::optional<ScoreStore::Entry> FindKept(pqxx::transaction_base& work, const std::string& gameKey) {
    const pqxx::result kept =
        work.exec_params("SELECT id, name, score, level, date FROM scores WHERE game_key = $1", gameKey);
    if (kept.empty())
        return std::nullopt;
    ScoreStore::Entry entry = EntryOf(kept[0]);
    // Counts the entries ahead: a higher score, or the same score with a smaller id. With scores
    // 500 (id 1), 300 (id 2) and 300 (id 3), entry 3 has two ahead and gets rank 3. This must stay
    // the same order as in Best, or the two would give different ranks.
    const pqxx::row rank = work.exec_params1(
        "SELECT 1 + COUNT(*) FROM scores WHERE score > $1 OR (score = $1 AND id < $2)", entry.score, entry.id);
    entry.rank = rank[0].as<long long>();
    return entry;
}

}  // namespace

PostgresScoreStore::PostgresScoreStore(std::string databaseUrl) : url(std::move(databaseUrl)) {
    WithConnection([](pqxx::connection& connection) {
        pqxx::work work(connection);
        // Taken before anything is created or read, and held until the transaction ends. A process
        // that waited here then reads the version the first one committed and finds nothing left
        // to do.
        work.exec_params("SELECT pg_advisory_xact_lock($1)", MigrationLock);
        work.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const pqxx::row read = work.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version");
        const long long version = read[0].as<long long>();
        if (version > SchemaVersion)
            throw Failure("the database holds schema " + std::to_string(version) + ", newer than this server's (" +
                          std::to_string(SchemaVersion) + ")");
        // A new database reads version 0, so step 1 runs Migrations[0] and records 1; at the next
        // start the loop does not run. The steps and their version rows share one transaction, so
        // a failing step leaves the schema as it was.
        for (long long step = version + 1; step <= SchemaVersion; ++step) {
            // Run without parameters because a step may hold several statements, which a
            // parameterized call does not accept.
            work.exec(Migrations[step - 1]);
            work.exec_params("INSERT INTO schema_version (version) VALUES ($1)", step);
        }
        work.commit();
        // WithConnection stores the body's result in a variable, so the body has to return
        // something.
        return 0;
    });
}

PostgresScoreStore::~PostgresScoreStore() = default;

std::unique_ptr<pqxx::connection> PostgresScoreStore::Take() {
    {
        std::lock_guard<std::mutex> held(lock);
        if (!idle.empty()) {
            std::unique_ptr<pqxx::connection> connection = std::move(idle.back());
            idle.pop_back();
            return connection;
        }
    }
    // Reached after the inner block has released the lock, so a slow connection attempt does not
    // hold up requests that could use an idle one.
    return std::make_unique<pqxx::connection>(url == "postgresql://" ? std::string() : url);
}

void PostgresScoreStore::Give(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard<std::mutex> held(lock);
    // Beyond MaxIdle the connection is not stored and closes with its unique_ptr.
    if (static_cast<int>(idle.size()) < MaxIdle)
        idle.push_back(std::move(connection));
}

template <typename Body>
auto PostgresScoreStore::WithConnection(Body body) -> decltype(body(std::declval<pqxx::connection&>())) {
    // The body may run twice, so it must be harmless to repeat. Add meets this through the unique
    // game key.
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<pqxx::connection> connection;
        try {
            connection = Take();
            auto result = body(*connection);
            // Reached only when the body returned, which also means its transaction object is
            // gone. After an exception the unique_ptr closes the connection instead, so no
            // connection from a failed call returns to the idle list.
            Give(std::move(connection));
            return result;
        } catch (const pqxx::broken_connection& broken) {
            // Dropped by the database (restarted, or idle too long): once more on a new one.
            if (attempt == 2)
                throw Failure(std::string("the database cannot be reached: ") + broken.what());
        } catch (const Failure&) {
            // Passed on unchanged; the handler below would otherwise wrap its message a second
            // time.
            throw;
        } catch (const std::exception& failed) {
            throw Failure(std::string("the database failed: ") + failed.what());
        }
    }
}

ScoreStore::Added PostgresScoreStore::Add(const Game& game) {
    return WithConnection([&game](pqxx::connection& connection) {
        pqxx::work work(connection);
        Added added;
        // For a game key already in the table, DO NOTHING makes RETURNING give no row. The size is
        // then 0, isNew is false, and FindKept fetches the entry stored earlier.
        const pqxx::result inserted = work.exec_params(
            "INSERT INTO scores (name, score, level, date, received, game_key, replay)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (game_key) DO NOTHING RETURNING id",
            game.name, game.score, game.level, game.date, game.received, game.gameKey, game.replay);
        added.isNew = inserted.size() == 1;
        std::optional<Entry> kept = FindKept(work, game.gameKey);
        if (!kept)
            throw Failure("the database lost an entry it had just kept");
        added.entry = *kept;
        work.commit();
        return added;
    });
}

std::optional<ScoreStore::Entry> PostgresScoreStore::Find(const std::string& gameKey) {
    return WithConnection([&gameKey](pqxx::connection& connection) {
        pqxx::read_transaction work(connection);
        return FindKept(work, gameKey);
    });
}

std::vector<ScoreStore::Entry> PostgresScoreStore::Best(int limit) {
    return WithConnection([limit](pqxx::connection& connection) {
        pqxx::read_transaction work(connection);
        // The limit is clamped, not refused: 0 or -5 asks for one row, and anything above MaxLimit
        // for MaxLimit rows.
        const pqxx::result best = work.exec_params(
            "SELECT id, name, score, level, date FROM scores ORDER BY score DESC, id LIMIT $1",
            std::max(1, std::min(limit, MaxLimit)));
        std::vector<Entry> entries;
        for (const pqxx::row& row : best) {
            entries.push_back(EntryOf(row));
            // The size after the push is the row's place, 1 for the first. That equals its rank
            // because the query starts at the top of the table.
            entries.back().rank = static_cast<long long>(entries.size());
        }
        return entries;
    });
}

std::optional<std::string> PostgresScoreStore::Replay(long long id) {
    return WithConnection([id](pqxx::connection& connection) -> std::optional<std::string> {
        pqxx::read_transaction work(connection);
        const pqxx::result replay = work.exec_params("SELECT replay FROM scores WHERE id = $1", id);
        if (replay.empty())
            return std::nullopt;
        return replay[0][0].as<std::string>();
    });
}

long long PostgresScoreStore::Count() {
    return WithConnection([](pqxx::connection& connection) {
        pqxx::read_transaction work(connection);
        return work.exec1("SELECT COUNT(*) FROM scores")[0].as<long long>();
    });
}
