// The shared score table's storage: one interface, kept in SQLite or in PostgreSQL.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Entries are ranked by score, highest first; of equal scores the one stored first ranks higher.
// Every implementation creates and migrates its schema when it opens (a table `schema_version`
// holds the version reached), stores each game once (its game key is unique), and uses bound
// parameters in every statement. Safe to use from many threads at once; several server
// processes may share one database.
class ScoreStore {
public:
    // The database could not be reached or refused a statement; what() says why.
    class Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A verified game to keep.
    struct Game {
        std::string name;
        int score = 0;
        int level = 1;
        std::string date;      // when it was saved, 2026-12-17T15:30:12Z
        std::string received;  // when the server received it, the same form
        std::string gameKey;   // SubmissionCheck::GameKey
        std::string replay;    // the replay file's text as the server writes it
    };
    // One row of the table.
    struct Entry {
        long long id = 0;
        long long rank = 0;  // 1 for the best
        std::string name;
        int score = 0;
        int level = 1;
        std::string date;
    };
    struct Added {
        Entry entry;
        bool isNew = false;  // false: the game was kept before, and `entry` is that one
    };

    static constexpr int SchemaVersion = 1;  // the newest schema this server writes
    static constexpr int MaxLimit = 1000;    // the most rows Best gives at once

    virtual ~ScoreStore() = default;

    // Keeps `game` unless its game key is kept already; either way the entry with its rank.
    // Throws Failure.
    virtual Added Add(const Game& game) = 0;
    // The entry kept for the game `gameKey`, none when it is not kept. Throws Failure.
    virtual std::optional<Entry> Find(const std::string& gameKey) = 0;
    // The best `limit` entries (1 to MaxLimit), best first. Throws Failure.
    virtual std::vector<Entry> Best(int limit) = 0;
    // A kept game's replay file, none for an id not kept. Throws Failure.
    virtual std::optional<std::string> Replay(long long id) = 0;
    // The number of entries kept; asks the database, so it tells whether it answers. Throws Failure.
    virtual long long Count() = 0;
};
