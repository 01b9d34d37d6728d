// The floors that the page reader stands on.
#pragma once

#include <string_view>

// gumbo's parse alone, as the watcher asks for it (no errors recorded), with
// gumbo's own allocator, building its tree and freeing it: the floor of
// reading a page.
void html5parse(std::string_view page);

// libxml2's HTML parser alone, building its document and freeing it: a
// reference, the parser the watcher once used.
void parseonly(std::string_view page);

// libxml2's HTML parser, then libxml2's XPath engine evaluating the default
// layout's expressions on the document, the items and the title of each: a
// reference.
void parsexpath(std::string_view page);
