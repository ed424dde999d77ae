// What the server's tests share: the committed replays, games made for them, the real server run
// on the loopback address, and a database of each kind to run it on.
#pragma once

#include "engine/platform/HeadlessDrivers.h"
#include "game/GameFrame.h"
#include "game/MyProjectMain.h"
#include "game/Replay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/SmallHelpers.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <pqxx/pqxx>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace servertest {

// A committed replay's bytes.
inline std::string Fixture(const std::string& name) {
    return support::ReadAll(std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays/" + name);
}

// `text` with the first `from` replaced by `to` (a failure when there is none).
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A whole game of its own for `seed`: bees.replay's keys played on that seed with the game's own
// code, ended where that game is lost, with the score and level it ends with; none when the hero
// is still climbing after a minute. Games are made once per run of the tests.
inline std::optional<std::string> GameForSeed(unsigned seed) {
    static std::mutex lock;
    static std::map<unsigned, std::optional<std::string>> made;
    std::lock_guard<std::mutex> held(lock);
    if (const auto found = made.find(seed); found != made.end())
        return found->second;
    Replay replay;
    std::string message;
    if (Replay::Parse(Fixture("bees.replay"), replay, message) != Replay::Refusal::None)
        return std::nullopt;
    replay.seed = seed;
    replay.endClock = replay.startClock + 60000;
    HeadlessDrivers::Select();
    std::optional<ReplayPlayer::Outcome> outcome;
    {
        int ticks = 0;
        MyProjectMain game;
        game.SetTickSource([&ticks] { return ticks += Replay::StepMs; });
        game.UsePads(false);
        if (GameFrame::Open(game) != 0)
            return std::nullopt;
        game.WatchReplay(replay, ReplayPlayer::AtEnd::Quit, -1, replay.endClock + Replay::StepMs);
        game.Run();
        game.Shutdown();
        outcome = game.GetReplayOutcome();
    }
    std::optional<std::string> text;
    // Lost before the minute ran out: "lost after N s, not 60 s".
    if (outcome && outcome->verdict == ReplayPlayer::Outcome::Verdict::Differed && outcome->clock < replay.endClock) {
        replay.endClock = outcome->clock;
        replay.score = outcome->score;
        replay.level = outcome->level;
        replay.name = "seed" + std::to_string(seed);
        std::vector<Replay::Event> kept;
        for (const Replay::Event& event : replay.events)
            if (event.clock <= replay.endClock)
                kept.push_back(event);
        replay.events = kept;
        text = replay.Text();
    }
    made[seed] = text;
    return text;
}

// `count` games of their own (GameForSeed from seed 100 on, those that end within a minute).
inline std::vector<std::string> DistinctGames(size_t count) {
    std::vector<std::string> games;
    for (unsigned seed = 100; games.size() < count && seed < 100 + 10 * count; ++seed)
        if (std::optional<std::string> game = GameForSeed(seed))
            games.push_back(*game);
    EXPECT_EQ(games.size(), count);
    return games;
}

// A PostgreSQL database of its own for one test, in the cluster libpq's PG* variables name
// (scripts/check_server.sh runs the suite inside pg_virtualenv, which sets them); dropped after.
class PostgresScratch {
public:
    // Whether there is a cluster to use: PGHOST or PGPORT set.
    static bool Available() { return std::getenv("PGHOST") != nullptr || std::getenv("PGPORT") != nullptr; }

    PostgresScratch() {
        std::random_device random;
        name = "trundle_test_" + std::to_string(random()) + std::to_string(random());
        pqxx::connection connection("");
        pqxx::nontransaction work(connection);
        work.exec("CREATE DATABASE " + work.quote_name(name));
    }
    ~PostgresScratch() {
        try {
            pqxx::connection connection("");
            pqxx::nontransaction work(connection);
            work.exec("DROP DATABASE IF EXISTS " + work.quote_name(name) + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
    PostgresScratch(const PostgresScratch&) = delete;
    PostgresScratch& operator=(const PostgresScratch&) = delete;

    // The --database argument for it: the host, port, user and password from the PG* variables.
    std::string Url() const { return "postgresql:///" + name; }

private:
    std::string name;
};

// The database a test runs on, of the kind its parameter names: "sqlite" (a file in `folder`) or
// "postgresql" (a scratch database; the test is skipped outside scripts/check_server.sh).
class TestDatabase {
public:
    TestDatabase(const std::string& kind, const std::string& folder) {
        if (kind == "postgresql") {
            scratch = std::make_unique<PostgresScratch>();
            url = scratch->Url();
        } else {
            url = "sqlite:" + folder + "/scores.sqlite";
        }
    }
    const std::string& Url() const { return url; }

private:
    std::unique_ptr<PostgresScratch> scratch;
    std::string url;
};

// The real server program, listening on a free port of 127.0.0.1, its output in `folder`.
class ServerProcess {
public:
    // Starts it with `database` and `arguments` (--allow-root is added when the tests run as
    // root) and waits until it says where it listens. False (a failure reported) when it does
    // not within 60 s.
    bool Start(const std::string& folder, const std::string& database, const std::vector<std::string>& arguments = {}) {
        out = folder + "/server-out-" + std::to_string(++starts) + ".txt";
        err = folder + "/server-err-" + std::to_string(starts) + ".txt";
        std::vector<std::string> command{TRUNDLE_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--database", database};
        if (childprocess::IsRoot())
            command.push_back("--allow-root");
        command.insert(command.end(), arguments.begin(), arguments.end());
        guard.pid = childprocess::Start({command, folder, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, out, err, 0});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string said = support::ReadAll(out);
            const size_t at = said.find("http://127.0.0.1:");
            const size_t end = at == std::string::npos ? std::string::npos : said.find('/', at + 17);
            if (end != std::string::npos) {
                port = std::stoi(said.substr(at + 17, end - at - 17));
                return true;
            }
            if (waitpid(guard.pid, nullptr, WNOHANG) == guard.pid) {
                guard.pid = -1;
                ADD_FAILURE() << "the server ended at start: " << support::ReadAll(err);
                return false;
            }
            usleep(10000);
        }
        ADD_FAILURE() << "the server did not say where it listens within 60 s: " << support::ReadAll(err);
        return false;
    }
    // Ends it with `signal` and waits for it (a failure when it takes longer than 30 s).
    void End(int signal = SIGTERM) {
        if (guard.pid <= 0)
            return;
        kill(guard.pid, signal);
        const childprocess::Outcome ended = childprocess::WaitFor(guard.pid, 30000);
        if (signal == SIGTERM) {
            EXPECT_TRUE(ended.exited && ended.status == 0) << "the server did not end as asked: " << ended.status;
        }
        guard.pid = -1;
    }
    int Port() const { return port; }
    std::string Errors() const { return support::ReadAll(err); }
    // A client of it; every call waits at most 60 s.
    std::unique_ptr<httplib::Client> Client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_connection_timeout(10);
        client->set_read_timeout(60);
        client->set_write_timeout(60);
        return client;
    }

private:
    ProgramGuard guard;
    std::string out;
    std::string err;
    int port = 0;
    inline static int starts = 0;  // servers started by this run of the tests: each its own output files
};

}  // namespace servertest
