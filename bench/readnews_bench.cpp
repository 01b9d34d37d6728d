// Reading the news list beside gumbo's parse alone, at three page sizes.
#include "benchmarks.h"
#include "pages.h"
#include "paired.h"
#include "parse.h"
#include "readnews.h"

// Fills the page caches before any case is timed. The GBK loop also makes the UTF-8 pages of its
// sizes, leaving only the 8 MB one to the next loop.
void warmup()
{
    for (size_t bytes : {kb30, mb1, mb16})
        gbkpageof(bytes);
    for (size_t bytes : {kb30, mb1, mb8, mb16})
        html5parse(pageof(bytes));
    for (size_t bytes : {kb30, mb1, mb8})
        readnews(pageof(bytes));
}

void registerreadnews()
{
    for (size_t bytes : {kb30, mb1, mb8}) {
        // The size is captured by value because the case runs after this loop has ended.
        benchmark::RegisterBenchmark(("readnews/" + sizename(bytes)).c_str(), [bytes](benchmark::State &state) {
            const std::string &page = pageof(bytes);
            size_t items = 0;
            paired(state, [&] { items = readnews(page).items.size(); },
                   {{"html5parse", [&] { html5parse(page); }}});
            // The count from the last iteration.
            state.counters["items"] = double(items);
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterationsfor(bytes));
    }
}
