// The news list: the items of the news column, in page order, each with its
// title. An item's date and link are read only when it is announced, from
// the page's tree, which the list keeps for as long as it lives.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libxml/tree.h>

struct treereading;  // readnews.cpp

struct newsitem {
    std::string title;
    xmlNode *node = nullptr;  // the item in the page's tree
};

// An item's date and link as texts: none where it has none.
struct newsfields {
    std::optional<std::string> titletime;
    std::optional<std::string> url;
};

struct newslist {
    // The page's tree, where the items' dates and links are read; first,
    // so that it outlives the items that point into it.
    std::shared_ptr<treereading> tree;
    std::vector<newsitem> items;
    // How many nodes the layout's item expression selected, those without a
    // title included.
    std::size_t selected = 0;
    // The href of the page's first <base> element that has one, as the page
    // gives it: the links resolve against it. None if no <base> has an href.
    std::optional<std::string> base;
};

// The date and the link of item i: from the tree, by the layout's date and
// link expressions, counted against the same bounds as the titles (see
// readnews.h).
newsfields fieldsof(const newslist &news, std::size_t i);
