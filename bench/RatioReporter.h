// Google Benchmark's console report, followed by a table of every benchmark's median and its ratio to the floor.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::string floorName);

    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints the table after the console report.
    void Finalize() override;

private:
    struct Timings {
        std::vector<double> cpuNs;   // CPU time per iteration of each repetition
        std::vector<double> realNs;  // wall-clock time per iteration of each repetition
    };
    std::string floor;
    std::vector<std::string> order;  // names in the order first reported
    std::map<std::string, Timings> timings;
};

}  // namespace bench
