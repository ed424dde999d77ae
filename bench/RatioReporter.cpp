// The ratio table: medians over the repetitions, each divided by the floor's median.
#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

namespace bench {

namespace {

// Sorts its own copy, so the caller's values keep their order. An even count takes the mean of the
// middle two: 1, 2, 3, 10 has middle = 2 and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

RatioReporter::RatioReporter(std::string floorName) : floor(std::move(floorName)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregate rows, failed runs and runs without iterations are left out; the last would
        // divide by zero below.
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
            continue;
        const std::string name = run.run_name.function_name;
        // Must be asked before timings[name] below creates the entry, or the name would never
        // enter order.
        if (timings.find(name) == timings.end())
            order.push_back(name);
        // The accumulated times are seconds over the whole repetition: 0.5 s in 1,000 iterations
        // is stored as 500,000 ns.
        const double iterations = static_cast<double>(run.iterations);
        timings[name].cpuNs.push_back(run.cpu_accumulated_time * 1e9 / iterations);
        timings[name].realNs.push_back(run.real_accumulated_time * 1e9 / iterations);
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    // When the floor was filtered out or failed, its median stays 0 and every row shows "-" for
    // its ratio.
    const auto found = timings.find(floor);
    const double floorCpu = found != timings.end() ? Median(found->second.cpuNs) : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "\n%-34s %5s %14s %14s %10s\n", "Median of the repetitions", "runs",
                  "CPU us", "real us", "x floor");
    out << line;
    for (const std::string& name : order) {
        const Timings& t = timings[name];
        const double cpu = Median(t.cpuNs);
        const double real = Median(t.realNs);
        char ratio[32] = "-";
        // Only CPU time enters the ratio; the floor's own row reads 1.000.
        if (floorCpu > 0.0)
            std::snprintf(ratio, sizeof ratio, "%.3f", cpu / floorCpu);
        std::snprintf(line, sizeof line, "%-34s %5zu %14.3f %14.3f %10s\n", name.c_str(), t.cpuNs.size(),
                      cpu / 1000.0, real / 1000.0, ratio);
        out << line;
    }
    out << "(x floor: median CPU time divided by that of " << floor << ")\n";
    out.flush();
}

}  // namespace bench
