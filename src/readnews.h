#pragma once

#include <string_view>

#include "newslist.h"

// Reads the news list out of a page (UTF-8 text), its tree built as a
// browser builds it (parsepage.h), with libxml2's XPath engine for the
// layout (config.h): the items in page order, each with its title; an item
// without a title is no item. Each text is well-formed UTF-8: a sequence
// that is not well-formed UTF-8 reads as U+FFFD. Throws if the page makes more than
// maxtextmib of text, if parsepage refuses it (see parsepage.h), if the
// layout's expressions take more than maxxpathops operations on it or give
// no nodes for the items, or if the texts taken out of it pass maxtextmib.
newslist readnews(std::string_view page);

struct layout;  // layout.h

// The same with another layout, which must outlive the list.
newslist readnews(std::string_view page, const layout &columns);

// The page's tree alone, read and bounded as readnews reads it: no items.
newslist readtree(std::string_view page);

// The tree a list was read from, which lives as long as the list.
xmlDoc *pagedoc(const newslist &news);

// What `columns` reads from the tree of `news` (read by readtree), as
// readnews reads it: the items with their titles, each reading bounded
// anew; and the title, the date and the link of any node as an item.
std::vector<newsitem> readitems(const newslist &news, const layout &columns);
std::optional<std::string> readtitle(const newslist &news, const layout &columns, xmlNode *item);
newsfields readfields(const newslist &news, const layout &columns, xmlNode *item);
