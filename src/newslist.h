// The news list: the items of the news column, in document order. Each link
// with a title is one item, with the href of that same link and the date of
// the list entry (li) that it stands in.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "sharedtext.h"

struct newsitem {
    std::string title;
    sharedtext titletime;                  // none if its li has no date; shared by its links
    std::optional<std::string> url;        // none if its link has no href
};

using newslist = std::vector<newsitem>;

// The titles announced so far in this run. Only membership is ever asked of
// it, so a hash set keeps that lookup flat however long the watcher runs.
using announced = std::unordered_set<std::string>;
