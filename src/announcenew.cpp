#include "announcenew.h"

#include <stdexcept>

#include "config.h"
#include "itemurl.h"
#include "openbrowser.h"
#include "terminaltext.h"

namespace {

bool matches(const std::string &title)
{
    for (std::size_t i = 0; i < keywordcount; ++i)
        if (title.find(keyword[i]) != std::string::npos)
            return true;
    return false;
}

std::runtime_error missing(const char *what, size_t i, const std::string &title)
{
    return std::runtime_error("announce: no " + std::string(what) + " for item " +
                              std::to_string(i + 1) + " of the news column, \"" +
                              terminaltext(title) + "\"");
}

}  // namespace

void announcenew(const newslist &news, announced &alll)
{
    for (size_t i = 0; i < news.title.size(); ++i) {
        const std::string &t = news.title[i];
        if (!matches(t) || alll.count(t))
            continue;

        if (i >= news.titletime.size())
            throw missing("date", i, t);
        writeout(terminaltext(news.titletime[i]) + "  " + terminaltext(t) + "\n\n");

        if (i >= news.urls.size())
            throw missing("link", i, t);
        std::string address = itemurl(eduurl, news.urls[i]);
        if (!address.empty())
            openbrowser(address);

        alll.insert(t);
    }
}
