#pragma once

#include <string_view>

#include "newslist.h"

// Reads the news list out of a page (UTF-8 text) with libxml2's HTML parser:
// every titled link in the news column, in document order, each with its own
// href and the date of its li (all the text of the date element, as a reader
// sees it), each text well-formed UTF-8. A NUL in the page, or a sequence
// that is not well-formed UTF-8, reads as U+FFFD. The links of one li share
// its one date. Throws if the page makes more than maxtextmib of text, or if
// parsepage refuses it (see parsepage.h).
newslist readnews(std::string_view page);
