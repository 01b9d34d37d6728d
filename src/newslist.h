// The news list: the items of the news column, in document order. Each link
// with a title is one item, with the href of that same link and the date of
// the list entry (li) that it stands in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sharedtext.h"

struct newsitem {
    std::string title;
    sharedtext titletime;                  // none if its li has no date; shared by its links
    std::optional<std::string> url;        // none if its link has no href
};

struct newslist {
    std::vector<newsitem> items;
    // The href of the page's first <base> element that has one, as the page
    // gives it: the links resolve against it. None if no <base> has an href.
    std::optional<std::string> base;
};
