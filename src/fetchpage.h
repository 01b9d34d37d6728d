#pragma once

#include <string>

struct fetchedpage {
    std::string text;     // the body as UTF-8 text
    std::string address;  // where the fetch ended, after redirects
    std::string encoding;  // what the body was decoded from: its links' queries are encoded in it
};

// Fetches the watched page (eduurl) once, following redirects, and returns the page's
// body as UTF-8 text, decoded by the character set the response names (or
// the page itself, failing that), with the address it came from. Each
// redirect's Location is resolved as a browser resolves it, by the URL
// Standard, and followed to http and https only. The whole fetch, every
// redirect included, has fetchtimeout seconds; a redirect's body is not
// read. Throws if no whole response arrives, or if one carries more than
// maxheaderkib of headers or a header line longer than libcurl reads. The
// status code is not looked at, but for the redirects.
fetchedpage fetchpage();
