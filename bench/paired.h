// Times a case and its baselines turn about, in the same iterations, so that
// whatever else the machine is doing weighs on both alike. On a shared
// machine one run of a 1 MB parse can take half as long again as the next;
// timed apart, a figure and its baseline would be compared across that.
#pragma once

#include <cstdlib>

#include <cstddef>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "cputime.h"  // the thread's CPU time, as the parser's bound reads it

using step = std::function<void()>;

// How many iterations a paired case over a page of this size makes: Google
// Benchmark would choose by the figure's time alone, and a cheap figure
// beside a full parse would run for minutes.
inline benchmark::IterationCount iterationsfor(size_t bytes)
{
    return bytes >= 16 * 1024 * 1024 ? 2 : bytes >= 1024 * 1024 ? 10 : 200;
}

// Settles, untimed, what the step before freed, so that no step pays for
// its predecessor's frees: with glibc, the first allocation of a kilobyte or
// more after many small blocks were freed merges them all
// (malloc_consolidate), and which step paid for that would depend on the
// order of the turn. A block of 4 KiB, asked for and given back, does it;
// the memory stays with the process, as it does between a watcher's passes.
inline void settle()
{
    void *block = std::malloc(4096);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

// Each iteration runs the figure and every baseline once, in an order that
// turns about from one iteration to the next. The figure's time is the
// case's time; each baseline's mean time goes in a counter of its name, in
// seconds.
inline void paired(benchmark::State &state, const step &figure,
                   const std::vector<std::pair<std::string, step>> &baselines)
{
    std::vector<double> spent(baselines.size(), 0.0);
    size_t turn = 0;
    for (auto _ : state) {
        double figuretime = 0;
        for (size_t k = 0; k <= baselines.size(); ++k) {
            size_t which = (k + turn) % (baselines.size() + 1);
            settle();
            double start = cpuseconds();
            if (which == baselines.size())
                figure();
            else
                baselines[which].second();
            double took = cpuseconds() - start;
            if (which == baselines.size())
                figuretime = took;
            else
                spent[which] += took;
        }
        ++turn;
        state.SetIterationTime(figuretime);
    }
    for (size_t k = 0; k < baselines.size(); ++k)
        state.counters[baselines[k].first] = spent[k] / double(state.iterations());
}
