// The floor that the page reader stands on: libxml2's HTML parser alone,
// with the options the watcher uses, building the document and freeing it.
#pragma once

#include <string_view>

void parseonly(std::string_view page);

// The floor of reading the news list: the parse above, then libxml2's XPath
// engine evaluating the default layout's expressions on the document, the
// items and the title of each, as the reader must at the least.
void parsexpath(std::string_view page);
