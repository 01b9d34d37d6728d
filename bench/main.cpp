// Runs the benchmarks, then sets each figure beside its baseline from the
// same run, with the ratio and the goal it is held to.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include "benchmarks.h"

namespace {

// Whether a run was cut short. Google Benchmark 1.7 marks it with
// error_occurred; 1.8 and later with skipped (an error or a skip). Whichever
// member the installed release has is the one used.
template <typename R>
auto failed(const R &run, int) -> decltype(bool(run.skipped))
{
    return bool(run.skipped);
}
template <typename R>
auto failed(const R &run, long) -> decltype(bool(run.error_occurred))
{
    return run.error_occurred;
}

// Google Benchmark's own table, keeping each case's seconds per iteration.
class keeper : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Each case's own time (the CPU time of the figure alone), and the
        // baselines timed beside it, as "case:baseline"; with repetitions,
        // the median stands for the case.
        for (const Run &run : runs) {
            if (failed(run, 0) || run.iterations == 0 ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            const std::string &name = run.run_name.function_name;
            seconds[name] = run.real_accumulated_time / double(run.iterations);
            for (const auto &[counter, value] : run.counters)
                seconds[name + ":" + counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct comparison {
    const char *figure;
    const char *less;  // taken off the figure first, if not empty
    const char *baseline;
    double most;       // the largest ratio that meets the goal; 0: shown, no goal
};

const comparison comparisons[] = {
    {"readnews/30KB", "", "readnews/30KB:html5parse", 1.35},
    {"readnews/1MB", "", "readnews/1MB:html5parse", 1.35},
    {"readnews/8MB", "", "readnews/8MB:html5parse", 0},
    {"decodepage/GBK/1MB", "", "decodepage/GBK/1MB:html5parse", 0.25},
    {"decodepage/UTF-8/1MB", "", "decodepage/UTF-8/1MB:html5parse", 0.25},
    {"decodepage/GBK/16MB", "", "decodepage/GBK/16MB:html5parse", 0.25},
    {"decodepage/UTF-8/16MB", "", "decodepage/UTF-8/16MB:html5parse", 0.25},
    {"announcenew/100000", "", "announcenew/100000:1000", 1.5},
    {"announcenew/1000000", "", "announcenew/1000000:1000", 1.5},
    {"pass/1MB", "pass/1MB:fetch", "pass/1MB:html5parse", 1.50},
};

std::string shown(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    return text;
}

// Prints the table; returns how many goals were missed.
int compare(const std::map<std::string, double> &seconds)
{
    std::printf("\n%-34s %12s   %-26s %12s %7s %7s\n", "figure", "time", "baseline", "time",
                "ratio", "goal");
    int missed = 0;
    for (const comparison &c : comparisons) {
        auto figure = seconds.find(c.figure), less = seconds.find(c.less),
             baseline = seconds.find(c.baseline);
        if (figure == seconds.end() || baseline == seconds.end() ||
            (*c.less && less == seconds.end()))
            continue;  // left out by --benchmark_filter
        double value = figure->second - (*c.less ? less->second : 0);
        double ratio = value / baseline->second;
        std::string name = *c.less ? std::string(c.figure) + " - " + c.less : c.figure;
        bool met = c.most == 0 || ratio <= c.most;
        missed += !met;
        std::printf("%-34s %12s   %-26s %12s %7.3f %7s %s\n", name.c_str(), shown(value).c_str(),
                    c.baseline, shown(baseline->second).c_str(), ratio,
                    c.most == 0 ? "-" : ("<=" + std::to_string(c.most).substr(0, 4)).c_str(),
                    c.most == 0 ? "" : met ? "met" : "MISSED");
    }
    return missed;
}

}  // namespace

int main(int argc, char **argv)
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return 1;
    // Five runs of each case unless told otherwise: one run can land on a
    // moment when the machine is busy with something else.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5", aggregates = "--benchmark_report_aggregates_only=true";
    bool told = false;
    for (char *a : args)
        told = told || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    if (!told) {
        args.push_back(repetitions.data());
        args.push_back(aggregates.data());
    }
    argc = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&argc, args.data());
    registerreadnews();
    registerdecodepage();
    registerannouncenew();
    registerpass();
    warmup();
    keeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missed = compare(reporter.seconds);
    curl_global_cleanup();
    return missed ? 2 : 0;
}
