// A whole pass (fetch, decode, read, announce nothing) against a loopback
// server, beside the same fetch with libcurl alone.
#include <memory>
#include <stdexcept>

#include "announcenew.h"
#include "benchmarks.h"
#include "config.h"
#include "decodepage.h"
#include "fetchpage.h"
#include "handles.h"
#include "httpserver.h"
#include "pages.h"
#include "paired.h"
#include "parse.h"
#include "readnews.h"
#include "watchloop.h"

namespace {

// The site, serving the 1 MB page on every request, for as long as the run.
void serve()
{
    static std::unique_ptr<httpserver> site;
    if (!site) {
        reply r = page(pageof(mb1));
        site = std::make_unique<httpserver>(BENCHPORT, [r](size_t) { return r; });
    }
}

size_t keep(char *, size_t size, size_t count, void *body)
{
    *static_cast<size_t *>(body) += size * count;
    return size * count;
}

// The fetch alone: one GET of the site root with a new handle, as each pass
// makes one.
size_t fetchonly()
{
    curlptr curl(curl_easy_init());
    size_t got = 0;
    curl_easy_setopt(curl.get(), CURLOPT_URL, eduurl);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &got);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        throw std::runtime_error("fetch failed");
    return got;
}

}  // namespace

void registerpass()
{
    benchmark::RegisterBenchmark("pass/1MB", [](benchmark::State &state) {
        serve();
        fetchedbody fetched = fetchpage();
        newslist first = readnews(decodebody(fetched.body, fetched.contenttype).text);
        announced alll;
        for (const newsitem &item : first.items)
            alll.add(item.title);
        size_t before = alll.size();
        paired(state, [&] { watchpass(alll); },
               {{"fetch", [] { benchmark::DoNotOptimize(fetchonly()); }},
                {"html5parse", [] { html5parse(pageof(mb1)); }}});
        if (alll.size() != before)
            state.SkipWithError("a title was announced");
    })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterationsfor(mb1));
}
