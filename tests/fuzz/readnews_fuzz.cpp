// Any bytes as a page. readnews either gives a news list whose every title,
// date and link is well-formed UTF-8, or fails with its own error; it never crashes, and
// leaves nothing behind (the fuzzer checks for leaks after each input).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "check.h"
#include "readnews.h"
#include "utf8.h"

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
    for (size_t i = 0; i < news.items.size(); ++i) {
        const std::string &title = news.items[i].title;
        require(isutf8(title), "a title that is not well-formed UTF-8", title);
        newsfields fields;
        try {
            fields = fieldsof(news, i);
        } catch (const std::runtime_error &e) {
            require(std::string_view(e.what()).rfind("read page: ", 0) == 0,
                    "a failure that is not the reader's own", e.what());
            return 0;
        }
        if (fields.titletime)
            require(isutf8(*fields.titletime), "a date that is not well-formed UTF-8",
                    *fields.titletime);
        if (fields.url)
            require(isutf8(*fields.url), "a link that is not well-formed UTF-8", *fields.url);
    }
    if (news.base)
        require(isutf8(*news.base), "a base href that is not well-formed UTF-8", *news.base);
    return 0;
}
