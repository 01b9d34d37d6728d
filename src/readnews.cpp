#include "readnews.h"

#include <stdexcept>
#include <vector>
#include <string>

#include "config.h"
#include "layout.h"
#include "parsepage.h"
#include "utf8.h"

// The page's tree, with what reading it with the layout takes: the XPath
// context (its count of operations runs over the whole pass) and the text
// copied out of the tree so far.
struct treereading {
    xmldocptr doc;
    xpatherror error;
    xpathctxptr xpath;
    std::size_t copied = 0;
    const layout *columns = nullptr;  // what the list was read with
};

namespace {

// A page that makes more text than the parser is given, refused before it
// is copied again.
void bounded(std::string_view page)
{
    if (page.size() > maxtextmib << 20)
        throw std::runtime_error("read page: the page makes more than " +
                                 std::to_string(maxtextmib) + " MiB of text");
}

// The expression evaluated with `node` as the context node.
xpathobjptr evaluate(treereading &tree, xmlXPathCompExpr *expression, xmlNode *node,
                     const char *setting)
{
    tree.xpath->node = node;
    tree.xpath->contextSize = 1;
    tree.xpath->proximityPosition = 1;
    xpathobjptr value(xmlXPathCompiledEval(expression, tree.xpath.get()));
    if (value)
        return value;
    if (tree.xpath->opCount >= tree.xpath->opLimit)
        throw std::runtime_error("read page: reading the news column takes more than " +
                                 std::to_string(maxxpathops) + " XPath operations (at " +
                                 setting + ")");
    throw std::runtime_error(std::string("read page: ") + setting + " cannot be read from the page (" +
                             (tree.error.message.empty() ? "no reason given" : tree.error.message) +
                             ")");
}

// A text taken out of the tree, counted against the text that one pass may
// copy out of it.
std::string counted(treereading &tree, std::string_view read)
{
    tree.copied += read.size();
    if (tree.copied > maxtextmib << 20)
        throw std::runtime_error("read page: the news column's texts come to more than " +
                                 std::to_string(maxtextmib) + " MiB");
    return std::string(read);
}

// Appends the nodes of a result to `out`. The engine makes a namespace node
// anew for each result, and frees it with the result: nothing that can be
// read later.
void keepnodes(const xmlNodeSet *set, const char *setting, std::vector<xmlNode *> &out)
{
    for (int i = 0; set && i < set->nodeNr; ++i) {
        if (set->nodeTab[i]->type == XML_NAMESPACE_DECL)
            throw std::runtime_error(std::string("read page: ") + setting +
                                     " selects a namespace node, which is no news item");
        out.push_back(set->nodeTab[i]);
    }
}

// The nodes of a location path cut into stages (pathstages.h), in page
// order: each stage evaluated from one node at a time of those the stage
// before selects, none inside another already taken, whose nodes it would
// select again.
std::vector<xmlNode *> staged(treereading &tree, const layoutexpression &expression, xmlNode *node,
                              const char *setting)
{
    std::vector<xmlNode *> nodes{node};
    for (const xpathcompptr &stage : expression.stages) {
        std::vector<xmlNode *> next;
        xmlNode *taken = nullptr;
        for (xmlNode *context : nodes) {
            if (taken) {
                xmlNode *up = context->parent;
                while (up && up != taken)
                    up = up->parent;
                if (up)
                    continue;
            }
            taken = context;
            xpathobjptr value = evaluate(tree, stage.get(), context, setting);
            if (value->type == XPATH_NODESET)
                keepnodes(value->nodesetval, setting, next);
        }
        nodes = std::move(next);
    }
    return nodes;
}

// The text of a node that a field selects, counted against the text that
// one pass may copy out of the tree.
std::string nodetext(treereading &tree, xmlNode *first)
{
    // An attribute of one text, the usual title or link, is read where it
    // stands.
    xmlNode *only = first->type == XML_ATTRIBUTE_NODE ? first->children : nullptr;
    if (only && only->type == XML_TEXT_NODE && !only->next && only->content)
        return counted(tree, reinterpret_cast<const char *>(only->content));
    xmltextptr text(xmlXPathCastNodeToString(first));
    if (!text)
        throw std::runtime_error("read page: out of memory");
    return counted(tree, reinterpret_cast<const char *>(text.get()));
}

// A field of an item: the string value of the first node, in page order,
// that its expression selects (none if it selects none), or the string,
// number or boolean that it gives, as a string (none if that is empty),
// counted against the text that one pass may copy out of the tree.
std::optional<std::string> field(treereading &tree, const layoutexpression &expression, xmlNode *item,
                                 const char *setting)
{
    if (!expression.stages.empty()) {
        std::vector<xmlNode *> nodes = staged(tree, expression, item, setting);
        if (nodes.empty())
            return std::nullopt;
        return nodetext(tree, nodes.front());
    }
    xpathobjptr value = evaluate(tree, expression.whole.get(), item, setting);
    if (value->type == XPATH_NODESET) {
        xmlNodeSet *nodes = value->nodesetval;
        if (!nodes || nodes->nodeNr == 0)
            return std::nullopt;
        // The engine gives a node-set in document order.
        return nodetext(tree, nodes->nodeTab[0]);
    }
    // A string, a number or a boolean. An empty string is no value: it is
    // what normalize-space() and the like make of nothing, and a date that
    // is not there must not be announced as an empty one.
    xmltextptr text(xmlXPathCastToString(value.get()));
    if (!text)
        throw std::runtime_error("read page: out of memory");
    if (!*text)
        return std::nullopt;
    return counted(tree, reinterpret_cast<const char *>(text.get()));
}

// The items that the items expression selects, in page order.
std::vector<xmlNode *> itemsof(treereading &tree, const layoutexpression &items)
{
    xmlNode *root = reinterpret_cast<xmlNode *>(tree.doc.get());
    if (!items.stages.empty())
        return staged(tree, items, root, "NEWSWATCH_ITEMS");
    xpathobjptr value = evaluate(tree, items.whole.get(), root, "NEWSWATCH_ITEMS");
    if (value->type != XPATH_NODESET)
        throw std::runtime_error("read page: NEWSWATCH_ITEMS gives no nodes, but a " +
                                 std::string(value->type == XPATH_STRING    ? "string"
                                             : value->type == XPATH_NUMBER  ? "number"
                                             : value->type == XPATH_BOOLEAN ? "boolean"
                                                                            : "value"));
    std::vector<xmlNode *> nodes;
    keepnodes(value->nodesetval, "NEWSWATCH_ITEMS", nodes);
    return nodes;
}

// The items that `columns` selects, each with its title; `selected` is set
// to the number of nodes selected, titled or not.
std::vector<newsitem> titleditems(treereading &tree, const layout &columns, std::size_t &selected)
{
    std::vector<xmlNode *> nodes = itemsof(tree, columns.items);
    selected = nodes.size();
    std::vector<newsitem> items;
    items.reserve(nodes.size());
    for (xmlNode *item : nodes)
        if (std::optional<std::string> title = field(tree, columns.title, item, "NEWSWATCH_TITLE"))
            items.push_back({std::move(*title), item});
    return items;
}

// The date and the link of an item.
newsfields fieldsat(treereading &tree, const layout &columns, xmlNode *item)
{
    return {field(tree, columns.date, item, "NEWSWATCH_DATE"),
            field(tree, columns.link, item, "NEWSWATCH_LINK")};
}

// The page's tree, and the items that `columns` reads from it (none
// without a layout).
newslist readwith(std::string_view page, const layout *columns)
{
    bounded(page);
    // Each sequence that is not well-formed UTF-8 read as U+FFFD, as a
    // browser's decoder does.
    std::string text;
    if (!wellformed(page)) {
        text = validutf8(page);
        page = text;
        bounded(page);
    }
    auto tree = std::make_shared<treereading>();
    pagetree parsed = parsepage(page);
    tree->doc = std::move(parsed.doc);
    newslist news;
    news.base = std::move(parsed.base);

    tree->xpath = xpathcontext(tree->doc.get(), tree->error);
    tree->xpath->opLimit = maxxpathops;
    tree->columns = columns;
    if (columns)
        news.items = titleditems(*tree, *columns, news.selected);
    news.tree = std::move(tree);
    return news;
}

}  // namespace

newslist readnews(std::string_view page) { return readwith(page, &newslayout()); }

newslist readnews(std::string_view page, const layout &columns) { return readwith(page, &columns); }

newslist readtree(std::string_view page) { return readwith(page, nullptr); }

xmlDoc *pagedoc(const newslist &news) { return news.tree->doc.get(); }

std::vector<newsitem> readitems(const newslist &news, const layout &columns)
{
    treereading &tree = *news.tree;
    tree.xpath->opCount = 0;
    tree.copied = 0;
    std::size_t selected = 0;
    return titleditems(tree, columns, selected);
}

std::optional<std::string> readtitle(const newslist &news, const layout &columns, xmlNode *item)
{
    return field(*news.tree, columns.title, item, "NEWSWATCH_TITLE");
}

newsfields readfields(const newslist &news, const layout &columns, xmlNode *item)
{
    return fieldsat(*news.tree, columns, item);
}

newsfields fieldsof(const newslist &news, std::size_t i)
{
    return fieldsat(*news.tree, *news.tree->columns, news.items[i].node);
}
