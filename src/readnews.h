#pragma once

#include <string_view>

#include "newslist.h"

// Reads the news list out of a page (UTF-8 text) with libxml2's HTML parser:
// every titled link in the news column, in document order, each with its own
// href and the date of its li (all the text of the date element, as a reader
// sees it), each text well-formed UTF-8. A NUL in the page, or a sequence
// that is not well-formed UTF-8, reads as U+FFFD. Throws if no document with
// a root element can be built, or if the page makes more nodes than the
// parser builds from one page (see parsepage.h).
newslist readnews(std::string_view page);
