// trundle_server_bench: the score server's costs: a game verified (in a child as the server does,
// and in this process alone), and the table's read latency at a steady 1,000 requests a second.
#include "server/ChildRun.h"
#include "server/ReplayVerifier.h"
#include "server/SqliteScoreStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramGuard.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

std::string Replay(const std::string& name) {
    return support::ReadAll(std::string(TRUNDLE_SOURCE_DIR) + "/tests/game/fixtures/replays/" + name);
}

const char* const Replays[] = {"short.replay", "bees.replay", "super-jumps.replay"};

// One verification as the server makes it: the server program started in its verifying mode,
// the replay on its input, the verdict read. Items per second are verifications per second on
// one core (the benchmark runs one at a time).
void VerifiedInAChild(benchmark::State& state) {
    const std::string replay = Replay(Replays[state.range(0)]);
    for (auto _ : state) {
        const ChildRun::Result run = ChildRun::Run({TRUNDLE_SERVER_PROGRAM, "--verify"}, replay, 60000);
        if (run.ending != ChildRun::Ending::Exited || run.output.rfind("accepted", 0) != 0)
            state.SkipWithError("the verification failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(Replays[state.range(0)]);
}
BENCHMARK(VerifiedInAChild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same verification in this process: the game's own cost, without starting a program.
void VerifiedInThisProcess(benchmark::State& state) {
    const std::string replay = Replay(Replays[state.range(0)]);
    WorkFolder folder;
    for (auto _ : state) {
        const ReplayVerifier::Verdict verdict = ReplayVerifier::Verify(replay, SubmissionLimits(), DataFolder());
        if (!verdict.accepted)
            state.SkipWithError(verdict.reason.c_str());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(Replays[state.range(0)]);
}
BENCHMARK(VerifiedInThisProcess)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The best ten of a table of 10,000 entries read by 8 clients at 1,000 requests a second in all,
// for 5 s: the latency of each read (median, 99th percentile and worst, in ms, as counters).
void TableReadLatencyAt1000PerSecond(benchmark::State& state) {
    WorkFolder folder;
    const std::string path = folder.Path() + "/scores.sqlite";
    {
        SqliteScoreStore store(path);
        for (int i = 0; i < 10000; ++i) {
            ScoreStore::Game game;
            game.name = "p" + std::to_string(i);
            game.score = (i * 7919) % 5000;
            game.date = game.received = "2026-12-18T09:00:00Z";
            game.gameKey = std::to_string(i);
            game.replay = "trundlebeak replay\n";
            store.Add(game);
        }
    }
    const std::string out = folder.Path() + "/server.txt";
    std::vector<std::string> command{TRUNDLE_SERVER_PROGRAM, "--listen", "127.0.0.1:0", "--database", "sqlite:" + path};
    if (childprocess::IsRoot())
        command.push_back("--allow-root");
    ProgramGuard server;
    server.pid = childprocess::Start({command, folder.Path(), {}, out, out, 0});
    int port = 0;
    for (int waited = 0; port == 0 && waited < 6000; ++waited) {
        const std::string said = support::ReadAll(out);
        const size_t at = said.find("http://127.0.0.1:");
        if (at != std::string::npos && said.find('/', at + 17) != std::string::npos)
            port = std::stoi(said.substr(at + 17));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (port == 0) {
        state.SkipWithError("the server did not start");
        return;
    }
    constexpr int Clients = 8;
    constexpr int PerSecond = 1000;
    constexpr int Seconds = 5;
    std::vector<double> latencies;
    int failures = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> measured(Clients);
        std::vector<int> failed(Clients, 0);
        std::vector<std::thread> clients;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < Clients; ++c)
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                const auto every = std::chrono::microseconds(1000000 * Clients / PerSecond);
                for (int n = 0; n < PerSecond * Seconds / Clients; ++n) {
                    // Each request at its own moment of a steady pace, whatever the last took.
                    std::this_thread::sleep_until(start + every * n + std::chrono::microseconds(1000000 / PerSecond) * c);
                    const auto sent = std::chrono::steady_clock::now();
                    const httplib::Result result = client.Get("/api/v1/scores?limit=10");
                    if (!result || result->status != 200)
                        ++failed[c];
                    measured[c].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                }
            });
        for (std::thread& client : clients)
            client.join();
        for (int c = 0; c < Clients; ++c) {
            latencies.insert(latencies.end(), measured[c].begin(), measured[c].end());
            failures += failed[c];
        }
    }
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&latencies](double share) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(share * latencies.size()))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    state.counters["requests"] = static_cast<double>(latencies.size());
    state.counters["failed"] = failures;
}
BENCHMARK(TableReadLatencyAt1000PerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
