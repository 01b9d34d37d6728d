#include "readnews.h"

#include <stdexcept>
#include <string>

#include "config.h"
#include "layout.h"
#include "parsepage.h"
#include "utf8.h"

// The page's tree, with what reading it with the layout takes: the XPath
// context (its count of operations runs over the whole pass) and the text
// copied out of the tree so far.
struct readtree {
    xmldocptr doc;
    xpatherror error;
    xpathctxptr xpath;
    std::size_t copied = 0;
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
xpathobjptr evaluate(readtree &tree, xmlXPathCompExpr *expression, xmlNode *node,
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

// A field of an item: the string value of the first node, in page order,
// that its expression selects (none if it selects none), or the string,
// number or boolean that it gives, as a string (none if that is empty). Counted against the text
// that one pass may copy out of the tree.
std::optional<std::string> field(readtree &tree, xmlXPathCompExpr *expression, xmlNode *item,
                                 const char *setting)
{
    xpathobjptr value = evaluate(tree, expression, item, setting);
    xmltextptr text;
    std::string_view read;
    if (value->type == XPATH_NODESET) {
        xmlNodeSet *nodes = value->nodesetval;
        if (!nodes || nodes->nodeNr == 0)
            return std::nullopt;
        // The engine gives a node-set in document order. An attribute of
        // one text, the usual title or link, is read where it stands.
        xmlNode *first = nodes->nodeTab[0];
        xmlNode *only = first->type == XML_ATTRIBUTE_NODE ? first->children : nullptr;
        if (only && only->type == XML_TEXT_NODE && !only->next && only->content)
            read = reinterpret_cast<const char *>(only->content);
        else
            text.reset(xmlXPathCastNodeToString(first));
    } else {
        // A string, a number or a boolean. An empty string is no value: it
        // is what normalize-space() and the like make of nothing, and a
        // date that is not there must not be announced as an empty one.
        text.reset(xmlXPathCastToString(value.get()));
        if (text && !*text)
            return std::nullopt;
    }
    if (text)
        read = reinterpret_cast<const char *>(text.get());
    else if (!read.data())
        throw std::runtime_error("read page: out of memory");
    tree.copied += read.size();
    if (tree.copied > maxtextmib << 20)
        throw std::runtime_error("read page: the news column's texts come to more than " +
                                 std::to_string(maxtextmib) + " MiB");
    return std::string(read);
}

}  // namespace

newslist readnews(std::string_view page)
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
    auto tree = std::make_shared<readtree>();
    pagetree parsed = parsepage(page);
    tree->doc = std::move(parsed.doc);
    newslist news;
    news.base = std::move(parsed.base);

    const layout &columns = newslayout();
    tree->xpath = xpathcontext(tree->doc.get(), tree->error);
    tree->xpath->opLimit = maxxpathops;
    xpathobjptr items = evaluate(*tree, columns.items.get(),
                                 reinterpret_cast<xmlNode *>(tree->doc.get()), "NEWSWATCH_ITEMS");
    if (items->type != XPATH_NODESET)
        throw std::runtime_error("read page: NEWSWATCH_ITEMS gives no nodes, but a " +
                                 std::string(items->type == XPATH_STRING    ? "string"
                                             : items->type == XPATH_NUMBER  ? "number"
                                             : items->type == XPATH_BOOLEAN ? "boolean"
                                                                            : "value"));
    if (xmlNodeSet *nodes = items->nodesetval) {
        news.selected = std::size_t(nodes->nodeNr);
        news.items.reserve(std::size_t(nodes->nodeNr));
        for (int i = 0; i < nodes->nodeNr; ++i) {
            xmlNode *item = nodes->nodeTab[i];
            // The engine makes a namespace node anew for each result, and
            // frees it with the result: nothing that a date could be read from.
            if (item->type == XML_NAMESPACE_DECL)
                throw std::runtime_error("read page: NEWSWATCH_ITEMS selects a namespace node, "
                                         "which is no news item");
            if (std::optional<std::string> title =
                    field(*tree, columns.title.get(), item, "NEWSWATCH_TITLE"))
                news.items.push_back({std::move(*title), item});
        }
    }
    news.tree = std::move(tree);
    return news;
}

newsfields fieldsof(const newslist &news, std::size_t i)
{
    if (!news.tree)
        return i < news.given.size() ? news.given[i] : newsfields{};
    const layout &columns = newslayout();
    xmlNode *item = news.items[i].node;
    return {field(*news.tree, columns.date.get(), item, "NEWSWATCH_DATE"),
            field(*news.tree, columns.link.get(), item, "NEWSWATCH_LINK")};
}
