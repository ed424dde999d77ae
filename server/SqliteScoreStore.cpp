// The score table in SQLite: schema, migration and every statement with bound parameters.
#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <functional>

namespace {

using Failure = ScoreStore::Failure;

// One prepared statement, finalised when it goes.
class Statement {
public:
    Statement(sqlite3* database, const char* sql) : db(database) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw Failure(std::string("the database refused a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int at, long long value) {
        Check(sqlite3_bind_int64(statement, at, value));
        return *this;
    }
    Statement& Bind(int at, const std::string& value) {
        Check(sqlite3_bind_text(statement, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row to read; false when the statement is done.
    bool Step() {
        const int stepped = sqlite3_step(statement);
        if (stepped == SQLITE_ROW)
            return true;
        if (stepped == SQLITE_DONE)
            return false;
        throw Failure(std::string("the database failed: ") + sqlite3_errmsg(db));
    }
    long long Number(int column) const { return sqlite3_column_int64(statement, column); }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text == nullptr ? std::string()
                               : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }

private:
    void Check(int code) const {
        if (code != SQLITE_OK)
            throw Failure(std::string("the database refused a value: ") + sqlite3_errmsg(db));
    }

    sqlite3* db;
    sqlite3_stmt* statement = nullptr;
};

void Execute(sqlite3* database, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error != nullptr ? error : sqlite3_errmsg(database);
        sqlite3_free(error);
        throw Failure("the database failed: " + why);
    }
}

// Runs `body` in a transaction that takes the write lock at once; rolled back if it throws.
template <typename Body>
auto InTransaction(sqlite3* database, Body body) -> decltype(body()) {
    Execute(database, "BEGIN IMMEDIATE");
    try {
        auto result = body();
        Execute(database, "COMMIT");
        return result;
    } catch (...) {
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The schema, one step per version: step N brings version N-1 to N.
const char* const Migrations[] = {
    // 1: the table and the index its ranking reads.
    "CREATE TABLE scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL,"
    " date TEXT NOT NULL, received TEXT NOT NULL,"
    " game_key TEXT NOT NULL UNIQUE, replay TEXT NOT NULL);"
    "CREATE INDEX scores_by_rank ON scores (score DESC, id);",
};
static_assert(sizeof Migrations / sizeof Migrations[0] == ScoreStore::SchemaVersion,
              "one migration step per schema version");

long long RankOf(sqlite3* database, int score, long long id) {
    Statement rank(database, "SELECT 1 + COUNT(*) FROM scores WHERE score > ?1 OR (score = ?1 AND id < ?2)");
    rank.Bind(1, score).Bind(2, id);
    rank.Step();
    return rank.Number(0);
}

std::optional<ScoreStore::Entry> FindKept(sqlite3* database, const std::string& gameKey) {
    Statement kept(database, "SELECT id, name, score, level, date FROM scores WHERE game_key = ?1");
    kept.Bind(1, gameKey);
    if (!kept.Step())
        return std::nullopt;
    ScoreStore::Entry entry;
    entry.id = kept.Number(0);
    entry.name = kept.Text(1);
    entry.score = static_cast<int>(kept.Number(2));
    entry.level = static_cast<int>(kept.Number(3));
    entry.date = kept.Text(4);
    entry.rank = RankOf(database, entry.score, entry.id);
    return entry;
}

}  // namespace

SqliteScoreStore::SqliteScoreStore(const std::string& path) {
    const int opened = sqlite3_open_v2(path.c_str(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        const std::string why = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(opened);
        sqlite3_close(database);
        database = nullptr;
        throw Failure("cannot open the database " + path + ": " + why);
    }
    try {
        sqlite3_busy_timeout(database, BusyMs);
        Execute(database, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        Migrate();
    } catch (...) {
        sqlite3_close(database);
        database = nullptr;
        throw;
    }
}

SqliteScoreStore::~SqliteScoreStore() {
    sqlite3_close(database);
}

void SqliteScoreStore::Migrate() {
    std::lock_guard<std::mutex> held(lock);
    InTransaction(database, [this] {
        Execute(database, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        Statement read(database, "SELECT MAX(version) FROM schema_version");
        read.Step();
        const long long version = read.Number(0);
        if (version > SchemaVersion)
            throw Failure("the database holds schema " + std::to_string(version) + ", newer than this server's (" +
                          std::to_string(SchemaVersion) + ")");
        for (long long step = version + 1; step <= SchemaVersion; ++step) {
            Execute(database, Migrations[step - 1]);
            Statement done(database, "INSERT INTO schema_version (version) VALUES (?1)");
            done.Bind(1, step).Step();
        }
        return 0;
    });
}

ScoreStore::Added SqliteScoreStore::Add(const Game& game) {
    std::lock_guard<std::mutex> held(lock);
    return InTransaction(database, [&] {
        Added added;
        Statement insert(database,
                         "INSERT INTO scores (name, score, level, date, received, game_key, replay)"
                         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (game_key) DO NOTHING");
        insert.Bind(1, game.name).Bind(2, game.score).Bind(3, game.level).Bind(4, game.date);
        insert.Bind(5, game.received).Bind(6, game.gameKey).Bind(7, game.replay);
        insert.Step();
        added.isNew = sqlite3_changes(database) == 1;
        std::optional<Entry> kept = FindKept(database, game.gameKey);
        if (!kept)
            throw Failure("the database lost an entry it had just kept");
        added.entry = *kept;
        return added;
    });
}

std::optional<ScoreStore::Entry> SqliteScoreStore::Find(const std::string& gameKey) {
    std::lock_guard<std::mutex> held(lock);
    return FindKept(database, gameKey);
}

std::vector<ScoreStore::Entry> SqliteScoreStore::Best(int limit) {
    std::lock_guard<std::mutex> held(lock);
    Statement best(database, "SELECT id, name, score, level, date FROM scores ORDER BY score DESC, id LIMIT ?1");
    best.Bind(1, std::max(1, std::min(limit, MaxLimit)));
    std::vector<Entry> entries;
    while (best.Step()) {
        Entry entry;
        entry.id = best.Number(0);
        entry.rank = static_cast<long long>(entries.size()) + 1;
        entry.name = best.Text(1);
        entry.score = static_cast<int>(best.Number(2));
        entry.level = static_cast<int>(best.Number(3));
        entry.date = best.Text(4);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::string> SqliteScoreStore::Replay(long long id) {
    std::lock_guard<std::mutex> held(lock);
    Statement replay(database, "SELECT replay FROM scores WHERE id = ?1");
    replay.Bind(1, id);
    if (!replay.Step())
        return std::nullopt;
    return replay.Text(0);
}

long long SqliteScoreStore::Count() {
    std::lock_guard<std::mutex> held(lock);
    Statement count(database, "SELECT COUNT(*) FROM scores");
    count.Step();
    return count.Number(0);
}
