// The layout of the news column: the four XPath expressions a watcher is
// built with (see config.h), compiled by libxml2's XPath engine.
#pragma once

#include "xpathhandles.h"

struct layout {
    xpathcompptr items, title, date, link;
};

// The layout compiled, once, the first time it is asked for. Throws, naming
// the setting, if an expression does not compile: the watcher asks for it
// at start, before the first fetch.
const layout &newslayout();
