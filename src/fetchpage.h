#pragma once

#include <string>

// A response's body as it came, with what its Content-Type says (empty if
// it says nothing) and the address the fetch ended at, after redirects.
struct fetchedbody {
    std::string body;
    std::string contenttype;
    std::string address;
};

// Fetches the watched page (eduurl) once, following redirects, and returns
// its body, with its content type and the address it came from. Each
// redirect's Location is resolved as a browser resolves it, by the URL
// Standard, and followed to http and https only. The whole fetch, every
// redirect included, has fetchtimeout seconds; a redirect's body is not
// read. Throws if no whole response arrives, or if one carries more than
// maxheaderkib of headers or a header line longer than libcurl reads. The
// status code is not looked at, but for the redirects.
fetchedbody fetchpage();
