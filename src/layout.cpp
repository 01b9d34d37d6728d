/*
 * Compiles the layout's four expressions, each one whole and, where pathstages cuts it, stage by
 * stage; newslayout builds its layout once and hands out the same one afterwards.
 */
#include "layout.h"

#include "config.h"
#include "pathstages.h"

namespace {

layoutexpression compiled(const char *setting, const char *expression)
{
    // Stands outside the try: a whole expression that does not compile throws to the caller, while
    // a failing stage costs only the stages.
    layoutexpression e{compilexpath(setting, expression), {}};
    try {
        for (const std::string &stage : pathstages(expression))
            e.stages.push_back(compilexpath(setting, stage.c_str()));
    } catch (const std::runtime_error &) {
        e.stages.clear();  // a stage the engine reads otherwise: the whole, then
    }
    return e;
}

}  // namespace

layout compilelayout(const char *items, const char *title, const char *date, const char *link)
{
    return {
        compiled("NEWSWATCH_ITEMS", items),
        compiled("NEWSWATCH_TITLE", title),
        compiled("NEWSWATCH_DATE", date),
        compiled("NEWSWATCH_LINK", link),
    };
}

const layout &newslayout()
{
    static const layout built = compilelayout(itemsxpath, titlexpath, datexpath, linkxpath);
    return built;
}
