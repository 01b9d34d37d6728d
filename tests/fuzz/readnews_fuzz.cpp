// Any bytes as a page. readnews either gives a news list whose every title,
// date and link is well-formed UTF-8, or fails with its own error; it never crashes, and
// leaves nothing behind (the fuzzer checks for leaks after each input).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "check.h"
#include "readnews.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view page(reinterpret_cast<const char *>(data), size);
    newslist news;
    try {
        news = readnews(page);
    } catch (const std::runtime_error &e) {
        require(std::string_view(e.what()).rfind("read page: ", 0) == 0,
                "a failure that is not the reader's own", e.what());
        return 0;
    }
    for (const newsitem &item : news.items) {
        require(isutf8(item.title), "a title that is not well-formed UTF-8", item.title);
        if (item.titletime)
            require(isutf8(*item.titletime), "a date that is not well-formed UTF-8",
                    *item.titletime);
        if (item.url)
            require(isutf8(*item.url), "a link that is not well-formed UTF-8", *item.url);
    }
    if (news.base)
        require(isutf8(*news.base), "a base href that is not well-formed UTF-8", *news.base);
    return 0;
}
