#include "readnews.h"

#include <stdexcept>
#include <string_view>

#include <libxml/xpathInternals.h>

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

// The text of an attribute or text node, as the parser produced it.
std::string entry(xmlNode *node)
{
    xmlNode *text = node->type == XML_ATTRIBUTE_NODE ? node->children : node;
    if (text && text->type == XML_TEXT_NODE && (text == node || !text->next))
        return text->content ? reinterpret_cast<const char *>(text->content) : "";

    // An attribute value made of several nodes (entity references).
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
static_assert(columnstep(titlexpath) != 0 && columnstep(titletimexpath) != 0 &&
                  columnstep(urlsxpath) != 0,
              "each list is read from the news column");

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

// What an expression selects, in document order: the rest of it after the
// column step, evaluated by XPath from each column element, taken together,
// which is what the whole expression selects.
std::vector<std::string> query(xmlXPathContext *ctxt, const std::vector<xmlNode *> &columns,
                               const char *expression)
{
    xpathcompptr rest(xmlXPathCompile(BAD_CAST(expression + columnstep(expression))));
    nodesetptr found(xmlXPathNodeSetCreate(nullptr));
    if (!rest || !found)
        throw std::runtime_error(std::string("read page: cannot evaluate ") + expression);
    for (xmlNode *column : columns) {
        ctxt->node = column;
        xpathobjptr result(xmlXPathCompiledEval(rest.get(), ctxt));
        if (!result)
            throw std::runtime_error(std::string("read page: cannot evaluate ") + expression);
        if (result->type == XPATH_NODESET && result->nodesetval &&
            !xmlXPathNodeSetMerge(found.get(), result->nodesetval))
            throw std::runtime_error("read page: out of memory");
    }
    if (columns.size() > 1)
        xmlXPathNodeSetSort(found.get());

    std::vector<std::string> entries;
    entries.reserve(found->nodeNr);
    for (int i = 0; i < found->nodeNr; ++i)
        entries.push_back(entry(found->nodeTab[i]));
    return entries;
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

    xpathctxtptr ctxt(xmlXPathNewContext(doc.get()));
    if (!ctxt)
        throw std::runtime_error("read page: cannot create an XPath context");
    std::vector<xmlNode *> columns = newscolumn(doc.get());
    newslist news;
    news.title = query(ctxt.get(), columns, titlexpath);
    news.titletime = query(ctxt.get(), columns, titletimexpath);
    news.urls = query(ctxt.get(), columns, urlsxpath);
    return news;
}
