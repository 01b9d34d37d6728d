#include "watchloop.h"

#include <chrono>
#include <thread>

#include "announcenew.h"
#include "config.h"
#include "decodepage.h"
#include "fetchpage.h"
#include "readnews.h"

void watchpass(announced &alll)
{
    fetchedbody fetched = fetchpage();
    decodedpage page = decodebody(fetched.body, fetched.contenttype);
    std::string().swap(fetched.body);
    newslist news = readnews(page.text);
    // The tree holds all that is read from here on: the text goes first,
    // and the tree last, after the items that point into it.
    std::string().swap(page.text);
    announcenew(news, fetched.address, alll, page.encoding);
}

void watchloop(announced &alll)
{
    for (;;) {
        watchpass(alll);
        std::this_thread::sleep_for(std::chrono::seconds(waitseconds));
    }
}
