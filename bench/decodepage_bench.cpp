// Decoding a page to the text the parser gets, beside gumbo parsing that text:
// from GBK, as the watched site sends it, and from UTF-8, which is only
// checked.
#include "benchmarks.h"
#include "decodepage.h"
#include "pages.h"
#include "paired.h"
#include "parse.h"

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
                paired(state, [&] { benchmark::DoNotOptimize(decodepage(body, e.contenttype)); },
                       {{"html5parse", [&] { html5parse(pageof(bytes)); }}});
            })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterationsfor(bytes));
        }
    }
}
