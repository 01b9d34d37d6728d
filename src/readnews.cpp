#include "readnews.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "browsertree.h"
#include "config.h"
#include "handles.h"
#include "parsepage.h"
#include "utf8.h"

namespace {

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
        throw std::runtime_error("read page: out of memory");
    std::string value(reinterpret_cast<const char *>(joined));
    xmlFree(joined);
    return value;
}

bool iselement(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && !node->ns && xmlStrEqual(node->name, BAD_CAST name);
}

// The element's attribute of that name, without a namespace; null if none.
xmlAttr *attribute(const xmlNode *element, const char *name)
{
    for (xmlAttr *a = element->properties; a; a = a->next)
        if (!a->ns && xmlStrEqual(a->name, BAD_CAST name))
            return a;
    return nullptr;
}

bool iscolumn(const xmlNode *node)
{
    if (!node || node->type != XML_ELEMENT_NODE)
        return false;
    xmlAttr *id = attribute(node, "id");
    return id && entry(reinterpret_cast<xmlNode *>(id)) == columnid;
}

// The href of a <base> element, as the page gives it; none if the node is
// not a <base> or has no href. The page's links resolve against the first
// <base> that has one: a <base> with only a target, say, is passed over, as
// a browser passes it over.
std::optional<std::string> basehref(const xmlNode *node)
{
    if (!iselement(node, "base"))
        return std::nullopt;
    xmlAttr *href = attribute(node, "href");
    if (!href)
        return std::nullopt;
    return entry(reinterpret_cast<xmlNode *>(href));
}

// An item's date: the text of its date elements, in document order. A date
// element without any text gives the item no date.
sharedtext dateof(const xmlNode *item)
{
    std::string date;
    for (xmlNode *outer = item->children; outer; outer = outer->next) {
        if (!iselement(outer, dateparent))
            continue;
        int position = 0;
        for (xmlNode *inner = outer->children; inner; inner = inner->next)
            if (iselement(inner, datename) && ++position == dateposition) {
                date += entry(inner);
                break;
            }
    }
    if (date.empty())
        return std::nullopt;
    return date;
}

// Adds an item's titled links to the list, each with the item's one date.
void readitem(const xmlNode *item, newslist &news)
{
    bool dated = false;
    sharedtext date;
    for (xmlNode *link = item->children; link; link = link->next) {
        if (!iselement(link, linkname))
            continue;
        xmlAttr *title = attribute(link, titlename);
        if (!title)
            continue;
        if (!dated) {
            date = dateof(item);
            dated = true;
        }
        newsitem entryof{entry(reinterpret_cast<xmlNode *>(title)), date, std::nullopt};
        if (xmlAttr *href = attribute(link, hrefname))
            entryof.url = entry(reinterpret_cast<xmlNode *>(href));
        news.items.push_back(std::move(entryof));
    }
}

// The page as a browser reads it: each NUL, and each sequence that is not
// well-formed UTF-8, made U+FFFD. The parser would stop at the first NUL and
// lose the rest of the page; a broken sequence it reads as Latin-1, or lets
// through into an entry as it is.
std::string browsertext(std::string_view page)
{
    return validutf8(page, true);
}

// A page that makes more text than the parser is given, refused before it
// is copied again.
void bounded(std::string_view page)
{
    if (page.size() > maxtextmib << 20)
        throw std::runtime_error("read page: the page makes more than " +
                                 std::to_string(maxtextmib) + " MiB of text");
}

}  // namespace

newslist readnews(std::string_view page)
{
    bounded(page);
    std::string text;
    if (!wellformed(page) || page.find('\0') != page.npos) {
        text = browsertext(page);
        page = text;
        bounded(page);
    }
    xmldocptr doc = parsepage(page);
    mendtree(doc.get());
    // The parser holds its own copy of the text from here on.
    std::string().swap(text);

    // Every item of every column, in document order, each once, and the
    // page's first <base> that has an href: one walk over the whole tree by
    // the sibling and parent links, so that it needs no stack however deep
    // the page nests, and costs next to nothing beside the parse.
    newslist news;
    xmlNode *top = reinterpret_cast<xmlNode *>(doc.get());
    xmlNode *node = doc->children;
    while (node) {
        if (iselement(node, itemname) && iscolumn(node->parent))
            readitem(node, news);
        else if (!news.base)
            news.base = basehref(node);
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != top && !node->next)
            node = node->parent;
        node = node == top ? nullptr : node->next;
    }
    return news;
}
