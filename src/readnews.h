#pragma once

#include <string_view>

#include "newslist.h"

// Reads the news list out of a page (UTF-8 text) with libxml2's HTML parser,
// and its XPath engine for the layout (config.h): the items in page order,
// each with its title; an item without a title is no item. Each text is
// well-formed UTF-8: a NUL in the page, or a sequence that is not
// well-formed UTF-8, reads as U+FFFD. Throws if the page makes more than
// maxtextmib of text, if parsepage refuses it (see parsepage.h), if the
// layout's expressions take more than maxxpathops operations on it or give
// no nodes for the items, or if the texts taken out of it pass maxtextmib.
newslist readnews(std::string_view page);
