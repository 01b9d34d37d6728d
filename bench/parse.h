// The floor that the page reader stands on: libxml2's HTML parser alone,
// with the options the watcher uses, building the document and freeing it.
#pragma once

#include <string_view>

void parseonly(std::string_view page);
