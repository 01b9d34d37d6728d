// Decoding a page to the text the parser gets: from GBK, as the watched
// site sends it, and from UTF-8, which is only checked.
#include <benchmark/benchmark.h>

#include "benchmarks.h"
#include "decodepage.h"
#include "pages.h"

void registerdecodepage()
{
    const struct {
        const char *name, *contenttype;
        const std::string &(*body)(size_t bytes);
    } encodings[] = {
        {"GBK", "text/html; charset=gbk", gbkpageof},
        {"UTF-8", "text/html; charset=utf-8", pageof},
    };
    for (size_t bytes : {mb1, mb16}) {
        for (const auto &e : encodings) {
            std::string name = "decodepage/" + std::string(e.name) + "/" + sizename(bytes);
            benchmark::RegisterBenchmark(name.c_str(), [e, bytes](benchmark::State &state) {
                const std::string &body = e.body(bytes);
                for (auto _ : state)
                    benchmark::DoNotOptimize(decodepage(body, e.contenttype));
                state.SetBytesProcessed(int64_t(state.iterations() * body.size()));
            })->Unit(benchmark::kMillisecond);
        }
    }
}
