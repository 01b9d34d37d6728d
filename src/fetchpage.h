#pragma once

#include <string>

struct fetchedpage {
    std::string text;     // the body as UTF-8 text
    std::string address;  // where the fetch ended, after redirects
};

// Fetches the site root once, following redirects, and returns the page's
// body as UTF-8 text, decoded by the character set the response names (or
// the page itself, failing that), with the address it came from. The whole
// fetch, every redirect included, has fetchtimeout seconds; a redirect's
// body is not read. Throws if no whole response arrives. The status code is
// not looked at, but for the redirects.
fetchedpage fetchpage();
