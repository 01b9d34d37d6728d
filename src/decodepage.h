#pragma once

#include <string>
#include <string_view>

// Turns a response body into UTF-8 text, choosing the encoding as a browser
// would: a byte-order mark (UTF-8 or UTF-16) first, whatever the response
// says; failing that, the charset that the Content-Type names; then a <meta>
// charset in the first 1024 bytes; then UTF-8. Bytes that do not decode
// become U+FFFD. The result is always well-formed UTF-8.
std::string decodepage(std::string_view body, std::string_view contenttype);

// The charset parameter of a Content-Type value, without quotes or blanks;
// "" if there is none.
std::string charsetparam(std::string_view contenttype);

// The encoding that a <meta> element in the start of a page names (the HTML
// standard's prescan); "" if none is found.
std::string metacharset(std::string_view head);
