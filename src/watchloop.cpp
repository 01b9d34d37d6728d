#include "watchloop.h"

#include <chrono>
#include <thread>

#include "announcenew.h"
#include "config.h"
#include "fetchpage.h"
#include "readnews.h"

void watchloop(announced &alll)
{
    for (;;) {
        fetchedpage page = fetchpage();
        announcenew(readnews(page.text), page.address, alll);
        std::this_thread::sleep_for(std::chrono::seconds(waitseconds));
    }
}
