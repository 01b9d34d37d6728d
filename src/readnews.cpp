#include "readnews.h"

#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include <libxml/xpathInternals.h>

#include "browsertree.h"
#include "config.h"
#include "handles.h"
#include "parsepage.h"
#include "utf8.h"

namespace {

// The page as a browser reads it: each NUL, and each sequence that is not
// well-formed UTF-8, made U+FFFD. The parser would stop at the first NUL and
// lose the rest of the page; a broken sequence it reads as Latin-1, or lets
// through into an entry as it is.
std::string browsertext(std::string_view page)
{
    std::string text = validutf8(page);
    if (text.find('\0') == text.npos)
        return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\0')
            out += replacementchar;
        else
            out += c;
    }
    return out;
}

// The text of an attribute or text node, as the parser produced it; of an
// element, all the text inside it in document order, as a reader sees it
// (for a plain date, exactly its one text node).
std::string entry(xmlNode *node)
{
    xmlNode *text = node->type == XML_TEXT_NODE ? node : node->children;
    if (text && text->type == XML_TEXT_NODE && (text == node || !text->next))
        return text->content ? reinterpret_cast<const char *>(text->content) : "";

    // A value made of several nodes (entity references, mark-up).
    xmlChar *joined = xmlNodeGetContent(node);
    if (!joined)
        return "";
    std::string value(reinterpret_cast<const char *>(joined));
    xmlFree(joined);
    return value;
}

// The length of the step that selects the news column, //*[@id="<columnid>"]/,
// at the start of an expression; 0 if it does not start so.
constexpr size_t columnstep(std::string_view expression)
{
    std::string_view before = "//*[@id=\"", id = columnid, after = "\"]/";
    if (expression.substr(0, before.size()) != before ||
        expression.substr(before.size(), id.size()) != id ||
        expression.substr(before.size() + id.size(), after.size()) != after)
        return 0;
    return before.size() + id.size() + after.size();
}

// What an expression selects below the news column: its first step is the
// item (li), each later one a plain step down to a child or an attribute.
constexpr std::string_view belowcolumn(std::string_view expression)
{
    return expression.substr(columnstep(expression));
}

// The number of steps from the item down to what an expression selects.
constexpr int depth(std::string_view rest)
{
    int steps = 0;
    for (char c : rest)
        steps += c == '/';
    return steps;
}

// Where `part` first (or last) stands in `s`; npos if nowhere. (The
// library's find is not constexpr in every build.)
constexpr size_t position(std::string_view s, std::string_view part, bool last = false)
{
    size_t found = s.npos;
    for (size_t i = 0; i + part.size() <= s.size(); ++i)
        if (s.substr(i, part.size()) == part) {
            found = i;
            if (!last)
                break;
        }
    return found;
}

constexpr bool plainsteps(std::string_view rest)
{
    for (std::string_view other : {"//", "..", "::", "|"})
        if (position(rest, other) != rest.npos)
            return false;
    return true;
}

constexpr std::string_view itemstep(std::string_view rest)
{
    return rest.substr(0, position(rest, "/") + 1);
}

// The date is all the text of the element that the date expression's text
// nodes stand in, so it is read from that element.
constexpr std::string_view textstep = "/text()";
constexpr std::string_view dateelement(std::string_view rest)
{
    return rest.substr(0, rest.size() - textstep.size());
}

// The path to the element whose attribute an expression selects.
constexpr std::string_view owner(std::string_view rest)
{
    size_t last = position(rest, "/@", true);
    return last == rest.npos ? std::string_view() : rest.substr(0, last);
}

static_assert(columnstep(titlexpath) != 0 && columnstep(titletimexpath) != 0 &&
                  columnstep(urlsxpath) != 0,
              "each list is read from the news column");
static_assert(plainsteps(belowcolumn(titlexpath)) && plainsteps(belowcolumn(titletimexpath)) &&
                  plainsteps(belowcolumn(urlsxpath)),
              "each expression goes down the column one child or attribute at a time");
static_assert(itemstep(belowcolumn(titlexpath)) == itemstep(belowcolumn(titletimexpath)) &&
                  itemstep(belowcolumn(titlexpath)) == itemstep(belowcolumn(urlsxpath)) &&
                  !itemstep(belowcolumn(titlexpath)).empty(),
              "the three expressions read the same items");
static_assert(belowcolumn(titletimexpath).size() > textstep.size() &&
                  belowcolumn(titletimexpath).substr(belowcolumn(titletimexpath).size() -
                                                     textstep.size()) == textstep,
              "the date expression selects the text of an element");
static_assert(!owner(belowcolumn(titlexpath)).empty() &&
                  owner(belowcolumn(titlexpath)) == owner(belowcolumn(urlsxpath)),
              "the title and the link are attributes of the same element");

// The news column: every element whose id is columnid, in document order.
// XPath would test each element of the page with the whole machinery of a
// predicate, which costs a third as much as the parse itself; this walk
// costs next to nothing. It goes by the sibling and parent links, so that
// however deep a page nests it needs no stack.
std::vector<xmlNode *> newscolumn(xmlDoc *doc)
{
    std::vector<xmlNode *> found;
    xmlNode *top = reinterpret_cast<xmlNode *>(doc);
    xmlNode *node = doc->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr *a = node->properties; a; a = a->next) {
                if (!a->ns && xmlStrEqual(a->name, BAD_CAST "id") &&
                    entry(reinterpret_cast<xmlNode *>(a)) == columnid) {
                    found.push_back(node);
                    break;
                }
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node != top && !node->next)
            node = node->parent;
        node = node == top ? nullptr : node->next;
    }
    return found;
}

// What `rest` selects below the column elements, in document order: the
// same nodes as the whole expression that it ends.
std::vector<xmlNode *> select(xmlXPathContext *ctxt, const std::vector<xmlNode *> &columns,
                              std::string_view rest)
{
    std::string expression(rest);
    xpathcompptr compiled(xmlXPathCompile(BAD_CAST expression.c_str()));
    nodesetptr found(xmlXPathNodeSetCreate(nullptr));
    if (!compiled || !found)
        throw std::runtime_error("read page: cannot evaluate " + expression);
    for (xmlNode *column : columns) {
        ctxt->node = column;
        xpathobjptr result(xmlXPathCompiledEval(compiled.get(), ctxt));
        if (!result)
            throw std::runtime_error("read page: cannot evaluate " + expression);
        if (result->type == XPATH_NODESET && result->nodesetval &&
            !xmlXPathNodeSetMerge(found.get(), result->nodesetval))
            throw std::runtime_error("read page: out of memory");
    }
    if (columns.size() > 1)
        xmlXPathNodeSetSort(found.get());
    return std::vector<xmlNode *>(found->nodeTab, found->nodeTab + found->nodeNr);
}

// The node `steps` levels above: the item that a selected node belongs to.
xmlNode *up(xmlNode *node, int steps)
{
    while (steps-- > 0 && node)
        node = node->parent;
    return node;
}

}  // namespace

newslist readnews(std::string_view page)
{
    std::string text;
    if (!wellformed(page) || page.find('\0') != page.npos) {
        text = browsertext(page);
        page = text;
    }
    xmldocptr doc = parsepage(page);
    mendtree(doc.get());

    xpathctxtptr ctxt(xmlXPathNewContext(doc.get()));
    if (!ctxt)
        throw std::runtime_error("read page: cannot create an XPath context");
    std::vector<xmlNode *> columns = newscolumn(doc.get());

    // Each item's date: the text of its date elements, in document order. A
    // date element without any text gives the item no date.
    constexpr std::string_view daterest = dateelement(belowcolumn(titletimexpath));
    std::unordered_map<xmlNode *, std::string> dates;
    for (xmlNode *element : select(ctxt.get(), columns, daterest)) {
        std::string text = entry(element);
        if (!text.empty())
            dates[up(element, depth(daterest))] += text;
    }

    // Each link's href, by the element it stands on.
    std::unordered_map<xmlNode *, xmlNode *> hrefs;
    for (xmlNode *href : select(ctxt.get(), columns, belowcolumn(urlsxpath)))
        hrefs.emplace(href->parent, href);

    newslist news;
    constexpr std::string_view titlerest = belowcolumn(titlexpath);
    for (xmlNode *title : select(ctxt.get(), columns, titlerest)) {
        newsitem item{entry(title), std::nullopt, std::nullopt};
        auto date = dates.find(up(title, depth(titlerest)));
        if (date != dates.end())
            item.titletime = date->second;
        auto href = hrefs.find(title->parent);
        if (href != hrefs.end())
            item.url = entry(href->second);
        news.push_back(std::move(item));
    }
    return news;
}
