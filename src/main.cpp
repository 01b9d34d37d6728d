// newswatch: watches an education news site's home page and tells its user
// at once of each new item on a subject they care about.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <curl/curl.h>

#include "announced.h"
#include "console.h"
#include "openbrowser.h"
#include "terminaltext.h"
#include "watchloop.h"

namespace {

struct curlglobal {
    curlglobal()
    {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("cannot start libcurl");
    }
    ~curlglobal() { curl_global_cleanup(); }
};

}  // namespace

int main()
{
    try {
        setupconsole();
        setupopener();
        curlglobal curl;
        announced alll;
        watchloop(alll);
    } catch (const std::exception &e) {
        // A message may carry what a server sent (an address, libcurl's
        // account of a reply): it is shown as an announcement is, on one
        // line and without a control character a terminal would act on.
        std::string line = "newswatch: " + terminaltext(e.what()) + "\n";
        if (writeconsole(stderr, line) == consolewrite::noconsole)
            std::fputs(line.c_str(), stderr);
        holdconsole();
        return 1;
    }
}
