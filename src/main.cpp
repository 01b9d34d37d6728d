// newswatch: watches an education news site's home page and tells its user
// at once of each new item on a subject they care about.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "announced.h"
#include "console.h"
#include "curlglobal.h"
#include "layout.h"
#include "openbrowser.h"
#include "watchloop.h"

namespace {

// One line, whatever the message holds.
std::string oneline(std::string s)
{
    for (char &c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

}  // namespace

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
        std::string line = "newswatch: " + oneline(e.what()) + "\n";
        if (writeconsole(stderr, line) == consolewrite::noconsole)
            std::fputs(line.c_str(), stderr);
        holdconsole();
        return 1;
    }
}
