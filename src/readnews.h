#pragma once

#include <string_view>

#include "newslist.h"

// Reads the news list out of a page (UTF-8 text) with libxml2's HTML parser:
// every title, date and link in the news column, each list in document
// order, each entry well-formed UTF-8. A NUL in the page, or a sequence
// that is not well-formed UTF-8, reads as U+FFFD. Throws if no document with
// a root element can be built, or if the page makes more nodes than the
// parser builds from one page (see parsepage.h).
newslist readnews(std::string_view page);
