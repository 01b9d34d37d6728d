// newswatch: watches an education news site's home page and tells its user
// at once of each new item on a subject they care about.
#include <exception>

#include "announced.h"
#include "console.h"
#include "curlglobal.h"
#include "layout.h"
#include "openbrowser.h"
#include "terminaltext.h"
#include "watchloop.h"

int main()
{
    try {
        setupconsole();
        setupopener();
        newslayout();  // a layout that does not compile stops the watcher here
        curlglobal curl;
        announced alll;
        watchloop(alll);
    } catch (const std::exception &e) {
        writefailure("newswatch", e.what());
        holdconsole();
        return 1;
    }
}
