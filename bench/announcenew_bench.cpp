// A pass of the keyword filter over a home page with nothing new on it,
// however many titles the watcher has announced before.
#include "announcenew.h"
#include "benchmarks.h"
#include "config.h"
#include "pages.h"
#include "paired.h"
#include "readnews.h"

namespace {

// The page's own titles, and as many more made-up ones as it takes to reach
// `size`: titles of earlier items, as weeks of watching would leave them.
announced announcedbefore(const newslist &news, size_t size)
{
    announced alll;
    for (const newsitem &item : news.items)
        alll.add(item.title);
    for (size_t n = 0; alll.size() < size; ++n)
        alll.add("2025年高职院校第" + std::to_string(n) + "批专科招生录取结果公示");
    return alll;
}

}  // namespace

void registerannouncenew()
{
    for (size_t size : {100000, 1000000}) {
        benchmark::RegisterBenchmark(("announcenew/" + std::to_string(size)).c_str(),
                                     [size](benchmark::State &state) {
            newslist news = readnews(pageof(kb30));
            announced few = announcedbefore(news, 1000), many = announcedbefore(news, size);
            paired(state, [&] { announcenew(news, eduurl, many); },
                   {{"1000", [&] { announcenew(news, eduurl, few); }}});
            if (few.size() != 1000 || many.size() != size)
                state.SkipWithError("a title was announced");
            state.counters["items"] = double(news.items.size());
        })->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10000);
    }
}
