/*
 * Walks the news list in page order and takes each new title with a keyword through writing,
 * opening and recording. Matching and recording use the title's raw bytes, while terminaltext is
 * applied only to what is printed.
 */
#include "announcenew.h"

#include <stdexcept>

#include "config.h"
#include "itemurl.h"
#include "openbrowser.h"
#include "terminaltext.h"

namespace {

std::runtime_error missing(const char *what, size_t i, const std::string &title)
{
    return std::runtime_error("announce: no " + std::string(what) + " for item " +
                              std::to_string(i + 1) + " of the news column, \"" +
                              terminaltext(title) + "\"");
}

}  // namespace

std::string_view keywordin(std::string_view title)
{
    for (std::size_t i = 0; i < keywordcount; ++i)
        if (title.find(keyword[i]) != std::string_view::npos)
            return keyword[i];
    return {};
}

std::string linkbase(std::string_view page, const std::optional<std::string> &base,
                     std::string_view encoding)
{
    // A missing base and one that does not resolve both end as an empty string, and so fall back
    // to the page's address.
    std::string resolved = base ? itemurl(page, *base, encoding) : "";
    return resolved.empty() ? std::string(page) : resolved;
}

void announcenew(const newslist &news, std::string_view page, announced &alll,
                 std::string_view encoding)
{
    const std::string base = linkbase(page, news.base, encoding);
    unsigned count = 0;
    // The bound counts announcements made, so skipped items do not use it up.
    for (size_t i = 0; i < news.items.size() && count < maxannouncements; ++i) {
        const newsitem &item = news.items[i];
        const std::string &t = item.title;
        if (keywordin(t).empty() || alll.has(t))
            continue;

        // Read only now, for the few items announced: a page cannot make
        // the watcher copy a long date for each of its items.
        newsfields fields = fieldsof(news, i);
        if (!fields.titletime)
            throw missing("date", i, t);
        writeout(terminaltext(*fields.titletime) + "  " + terminaltext(t) + "\n\n");
        ++count;

        if (!fields.url)
            throw missing("link", i, t);
        std::string address = itemurl(base, *fields.url, encoding);
        // An address that resolves to nothing opens no page, yet the title is still recorded
        // below.
        if (!address.empty())
            openbrowser(address);

        // Recorded last, so an exception above leaves the title unrecorded. A repeat of it later
        // in the same list is skipped.
        alll.add(t);
    }
}
