#include "watchloop.h"

#include <chrono>
#include <thread>

#include "announcenew.h"
#include "config.h"
#include "fetchpage.h"
#include "readnews.h"

void watchpass(announced &alll)
{
    fetchedpage page = fetchpage();
    newslist news = readnews(page.text);
    // The tree holds all that is read from here on: the text goes first,
    // and the tree last, after the items that point into it.
    std::string().swap(page.text);
    announcenew(news, page.address, alll, page.encoding);
}

void watchloop(announced &alll)
{
    for (;;) {
        watchpass(alll);
        std::this_thread::sleep_for(std::chrono::seconds(waitseconds));
    }
}
