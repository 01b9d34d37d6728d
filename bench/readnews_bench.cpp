// Reading the news list beside the parse alone, at three page sizes.
#include <benchmark/benchmark.h>

#include "benchmarks.h"
#include "pages.h"
#include "parse.h"
#include "readnews.h"

void registerreadnews()
{
    for (size_t bytes : {kb30, mb1, mb16}) {
        std::string size = sizename(bytes);
        benchmark::RegisterBenchmark(("parse/" + size).c_str(), [bytes](benchmark::State &state) {
            const std::string &page = pageof(bytes);
            for (auto _ : state)
                parseonly(page);
            state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("readnews/" + size).c_str(), [bytes](benchmark::State &state) {
            const std::string &page = pageof(bytes);
            size_t items = 0;
            for (auto _ : state)
                items = readnews(page).title.size();
            state.counters["items"] = double(items);
            state.SetBytesProcessed(int64_t(state.iterations() * page.size()));
        })->Unit(benchmark::kMillisecond);
    }
}
