#include "layout.h"

#include "config.h"

const layout &newslayout()
{
    static const layout compiled{
        compilexpath("NEWSWATCH_ITEMS", itemsxpath),
        compilexpath("NEWSWATCH_TITLE", titlexpath),
        compilexpath("NEWSWATCH_DATE", datexpath),
        compilexpath("NEWSWATCH_LINK", linkxpath),
    };
    return compiled;
}
