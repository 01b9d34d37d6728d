// newswatch-probe: reads the news column of a page with the layout the
// watcher is built with, and prints every item it reads, in page order: its
// title, its date, its link as the watcher would open it, and the keyword
// that would have it announced. Announces nothing and opens nothing.
//
//   newswatch-probe PAGE   a page saved from the browser
//   newswatch-probe        the site root, fetched as the watcher fetches it
//   newswatch-probe --suggest [PAGE [ADDRESS]]
//                          the page's news lists and the settings that read
//                          them (suggest.h); the page's links resolve
//                          against ADDRESS, the site root if none is given
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "announcenew.h"
#include "config.h"
#include "console.h"
#include "curlglobal.h"
#include "decodepage.h"
#include "fetchpage.h"
#include "itemurl.h"
#include "layout.h"
#include "readnews.h"
#include "suggest.h"
#include "terminaltext.h"

namespace {

// A saved page, decoded as a fetched one without a charset in its
// Content-Type: by its byte-order mark, or the charset its <meta> names.
fetchedpage savedpage(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(std::string("read ") + path + ": " + std::strerror(errno));
    std::string body;
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        body.append(chunk, std::size_t(file.gcount()));
        if (body.size() > std::size_t(maxpagemib) << 20)
            throw std::runtime_error(std::string("read ") + path + ": the page is larger than " +
                                     std::to_string(maxpagemib) + " MiB");
    }
    if (file.bad())
        throw std::runtime_error(std::string("read ") + path + ": " + std::strerror(errno));
    return {decodepage(body, ""), eduurl};
}

// What the probe shows for a date or a link that an item has none of.
constexpr char none[] = "none (an announcement would stop the watcher)";

void probe(const fetchedpage &page)
{
    newslist news = readnews(page.text);
    const std::string base = linkbase(page.address, news.base);
    std::size_t matching = 0;
    for (std::size_t i = 0; i < news.items.size(); ++i) {
        const std::string &title = news.items[i].title;
        newsfields fields = fieldsof(news, i);
        std::string link = none;
        if (fields.url) {
            std::string address = itemurl(base, *fields.url);
            link = address.empty() ? terminaltext(*fields.url) + " (not opened: no http or https address)"
                                   : terminaltext(address);
        }
        std::string_view keyword = keywordin(title);
        matching += !keyword.empty();
        writeout(std::to_string(i + 1) + ". " + terminaltext(title) +
                 "\n   date:    " + (fields.titletime ? terminaltext(*fields.titletime) : none) +
                 "\n   link:    " + link +
                 "\n   keyword: " + (keyword.empty() ? "none" : std::string(keyword)) + "\n\n");
    }
    writeout(std::to_string(news.items.size()) + " items, " + std::to_string(matching) +
             " with a keyword\n");
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        setupconsole();
        if (argc > 1 && std::strcmp(argv[1], "--suggest") == 0) {
            if (argc > 4)
                throw std::runtime_error("usage: newswatch-probe --suggest [SAVED-PAGE [ADDRESS]]");
            fetchedpage page;
            if (argc > 2) {
                page = savedpage(argv[2]);
            } else {
                curlglobal curl;
                page = fetchpage();
            }
            if (argc > 3)
                page.address = argv[3];
            printsuggestions(page);
            return 0;
        }
        if (argc > 2)
            throw std::runtime_error("usage: newswatch-probe [SAVED-PAGE]");
        newslayout();
        if (argc == 2) {
            probe(savedpage(argv[1]));
        } else {
            curlglobal curl;
            probe(fetchpage());
        }
    } catch (const std::exception &e) {
        writefailure("newswatch-probe", e.what());
        return 1;
    }
    return 0;
}
