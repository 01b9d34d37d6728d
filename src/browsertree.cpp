#include "browsertree.h"

#include <stdexcept>
#include <string_view>

namespace {

bool named(const xmlNode *node, std::initializer_list<std::string_view> names)
{
    if (node->type != XML_ELEMENT_NODE || node->ns)
        return false;
    std::string_view name = reinterpret_cast<const char *>(node->name);
    for (std::string_view n : names)
        if (name == n)
            return true;
    return false;
}

bool hiddenfromdocument(const xmlNode *node)
{
    return named(node, {"template", "noscript"});
}

bool tablepart(const xmlNode *node)
{
    return named(node, {"caption", "colgroup", "col", "tbody", "thead", "tfoot", "tr", "td", "th"});
}

// The elements that keep an li start tag from closing an li they are in: the
// HTML standard's "special" elements but address, div and p. The formatting
// elements are added: those a browser closes there but opens again around
// whatever follows until their end tag, so that the items after them are out
// of the column's reach in the browser's tree too, as they are in libxml2's.
// The a element needs no such entry: the a start tag of the next item ends it.
bool keepsliopen(const xmlNode *node)
{
    return named(node, {"applet", "area", "article", "aside", "base", "basefont", "bgsound",
                        "blockquote", "body", "br", "button", "caption", "center", "col",
                        "colgroup", "dd", "details", "dir", "dl", "dt", "embed", "fieldset",
                        "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2",
                        "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe",
                        "img", "input", "keygen", "link", "listing", "main", "marquee", "menu",
                        "meta", "nav", "noembed", "noframes", "noscript", "object", "ol", "param",
                        "plaintext", "pre", "script", "search", "section", "select", "source",
                        "style", "summary", "table", "tbody", "td", "template", "textarea",
                        "tfoot", "th", "thead", "title", "tr", "track", "ul", "wbr", "xmp"}) ||
           named(node, {"b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike",
                        "strong", "tt", "u"});
}

// The li that a browser would have closed on reaching this li's start tag:
// the nearest li the node is in, if only elements that let an li start tag
// close it stand between; otherwise none.
xmlNode *closedby(const xmlNode *li)
{
    for (xmlNode *up = li->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent) {
        if (named(up, {"li"}))
            return up;
        if (keepsliopen(up))
            return nullptr;
    }
    return nullptr;
}

// Moves the li, and with it everything that follows it inside the li it is
// in, out to follow that li, in their order, as a browser closes the
// elements around it (a span or an a left unclosed in the item before).
void closebefore(xmlNode *li, const xmlNode *open)
{
    while (li->parent != open->parent) {
        xmlNode *parent = li->parent;
        xmlNode *after = parent;
        for (xmlNode *node = li; node;) {
            xmlNode *next = node->next;
            xmlUnlinkNode(node);
            // A text is merged into a text beside it, and then freed.
            after = xmlAddNextSibling(after, node);
            if (!after) {
                xmlFreeNode(node);
                throw std::runtime_error("read page: cannot move an item out of the one before");
            }
            node = next;
        }
    }
}

}  // namespace

// One walk through the tree by its sibling and parent links (so that however
// deep a page nests it needs no stack), counting the tables it is inside: a
// table counts from when the walk enters it until it has left its last child.
// An li moved out of the elements around it is walked where it now is; they
// are no tables.
void mendtree(xmlDoc *doc)
{
    xmlNode *top = reinterpret_cast<xmlNode *>(doc);
    xmlNode *node = doc->children;
    int tables = 0;
    while (node) {
        if (named(node, {"li"}))
            if (const xmlNode *open = closedby(node))
                closebefore(node, open);
        if (hiddenfromdocument(node) || (tables == 0 && tablepart(node))) {
            xmlNode *gone = node;
            if (tablepart(gone)) {
                // Its children take its place, in their order; the walk goes
                // on with them.
                while (xmlNode *child = gone->last) {
                    xmlUnlinkNode(child);
                    xmlAddNextSibling(gone, child);
                }
            }
            xmlNode *next = gone->next;
            xmlNode *parent = gone->parent;
            xmlUnlinkNode(gone);
            xmlFreeNode(gone);
            if (next) {
                node = next;
                continue;
            }
            node = parent;  // whose last child that was: the walk leaves it
            if (node == top)
                break;
            if (named(node, {"table"}))
                --tables;
        } else if (node->children) {
            if (named(node, {"table"}))
                ++tables;
            node = node->children;
            continue;
        }
        while (node != top && !node->next) {
            node = node->parent;
            if (named(node, {"table"}))
                --tables;
        }
        if (node == top)
            break;
        node = node->next;
    }
}
