// The layout of the news column: the four XPath expressions a watcher is
// built with (see config.h), compiled by libxml2's XPath engine.
#pragma once

#include <vector>

#include "xpath.h"

// One expression compiled whole, and, where it is a location path that
// pathstages.h cuts, each of its stages.
struct layoutexpression {
    xpathcompptr whole;
    std::vector<xpathcompptr> stages;  // none: evaluated whole
};

struct layout {
    layoutexpression items, title, date, link;
};

// The four expressions compiled. Throws, naming the setting, if one does
// not compile.
layout compilelayout(const char *items, const char *title, const char *date, const char *link);

// The layout the watcher is built with, compiled once, the first time it is
// asked for; throws as compilelayout does: the watcher asks for it at
// start, before the first fetch.
const layout &newslayout();
