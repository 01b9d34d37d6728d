// The floor for the watcher's memory figures: a program that loads and
// starts the same libraries and then does nothing until it is ended.
#include <curl/curl.h>
#include <libxml/parser.h>
#include <unistd.h>

int main()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return 1;
    xmlInitParser();
    for (;;)
        pause();
}
