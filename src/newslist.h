// The news list: three lists read from the page, one query each. Entries at
// the same position are taken to belong to one item; nothing else ties them.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

struct newslist {
    std::vector<std::string> title;
    std::vector<std::string> titletime;
    std::vector<std::string> urls;
};

// The titles announced so far in this run. Only membership is ever asked of
// it, so a hash set keeps that lookup flat however long the watcher runs.
using announced = std::unordered_set<std::string>;
