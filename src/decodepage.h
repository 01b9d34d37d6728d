#pragma once

#include <string>
#include <string_view>

// A page decoded: its text, and the encoding it was read in (a WHATWG
// encoding name, such as "GBK"), which its links' queries are encoded in.
struct decodedpage {
    std::string text;
    std::string encoding;
};

// A page as the watcher reads it: its text, the address it came from (its
// links resolve against it) and the encoding it was decoded from (its links'
// queries are encoded in it).
struct webpage {
    std::string text;
    std::string address;
    std::string encoding;
};

// Turns a response body into UTF-8 text, choosing the encoding as a browser
// would: a byte-order mark (UTF-8 or UTF-16) first, whatever the response
// says; failing that, the charset that the Content-Type names; then a <meta>
// charset that the page's head names (see metacharset); then UTF-8. Bytes
// that do not decode become U+FFFD. The text is always well-formed UTF-8.
decodedpage decodebody(std::string_view body, std::string_view contenttype);

// The text alone.
std::string decodepage(std::string_view body, std::string_view contenttype);

// The charset parameter of a Content-Type value, without quotes or blanks;
// "" if there is none.
std::string charsetparam(std::string_view contenttype);

// The encoding that a <meta> element near the start of a page names; "" if
// none is found. As Chromium looks for it (its HTMLMetaCharsetParser): tag
// by tag through the first 1024 bytes, and past them for as long as the page
// is still in its head, however far in (a <meta charset=gb2312> behind a long
// keywords meta, a comment or a script), as the HTML standard's parser
// changes the encoding at a meta in the head. The head goes on through the
// tags that belong in it (meta, title, script, style, link, base, noscript,
// object, and the start tags of html and head) and ends at any other tag.
// Comments and the text of script, style, title, textarea, noscript and the
// like are no mark-up: a meta that a script writes is not the page's.
std::string metacharset(std::string_view page);
