#include "browsertree.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "markuptext.h"

namespace {

template <typename names>
bool among(const xmlChar *name, const names &list)
{
    std::string_view n = reinterpret_cast<const char *>(name);
    return std::find(std::begin(list), std::end(list), n) != std::end(list);
}

bool among(const xmlChar *name, std::initializer_list<std::string_view> list)
{
    return among<std::initializer_list<std::string_view>>(name, list);
}

template <typename names>
bool named(const xmlNode *node, const names &list)
{
    return node->type == XML_ELEMENT_NODE && !node->ns && among(node->name, list);
}

bool named(const xmlNode *node, std::initializer_list<std::string_view> list)
{
    return named<std::initializer_list<std::string_view>>(node, list);
}

constexpr std::string_view hiddennames[] = {"template", "noscript"};
constexpr std::string_view tablepartnames[] = {"caption", "colgroup", "col", "tbody", "thead",
                                               "tfoot",   "tr",       "td",  "th"};
// The elements whose children a browser keeps in a table only if they are
// parts of a table (see staysintable).
constexpr std::string_view rowholders[] = {"table", "tbody", "thead", "tfoot", "tr"};
// What a browser keeps in a table wherever it stands there, besides the
// parts of a table (and an input of type hidden).
constexpr std::string_view keptintable[] = {"script", "style", "template", "form"};

bool hiddenfromdocument(const xmlNode *node)
{
    return named(node, hiddennames);
}

bool tablepart(const xmlNode *node)
{
    return named(node, tablepartnames);
}

// The elements that keep an li start tag from closing an li they are in: the
// HTML standard's "special" elements but address, div and p. The formatting
// elements are added: those a browser closes there but opens again around
// whatever follows until their end tag, so that the items after them are out
// of the column's reach in the browser's tree too, as they are in libxml2's.
// The a element needs no such entry: the a start tag of the next item ends it.
// In byte order, for a binary search.
constexpr std::string_view keeplisopen[] = {
    "applet", "area", "article", "aside", "b", "base", "basefont", "bgsound", "big",
    "blockquote", "body", "br", "button", "caption", "center", "code", "col", "colgroup", "dd",
    "details", "dir", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font",
    "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header",
    "hgroup", "hr", "html", "i", "iframe", "img", "input", "keygen", "link", "listing", "main",
    "marquee", "menu", "meta", "nav", "nobr", "noembed", "noframes", "noscript", "object", "ol",
    "param", "plaintext", "pre", "s", "script", "search", "section", "select", "small", "source",
    "strike", "strong", "style", "summary", "table", "tbody", "td", "template", "textarea",
    "tfoot", "th", "thead", "title", "tr", "track", "tt", "u", "ul", "wbr", "xmp"};

bool keepsliopen(const xmlChar *name)
{
    return std::binary_search(std::begin(keeplisopen), std::end(keeplisopen),
                              std::string_view(reinterpret_cast<const char *>(name)));
}

bool keepsliopen(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE && !node->ns && keepsliopen(node->name);
}

// The li that a browser closes on reaching the start tag of an element in
// this one: the nearest li the element is, or is in, where only elements
// that let an li start tag close it stand between; none otherwise. Worked
// out once per element, from its parent's, and kept in the element's
// _private field, which libxml2 leaves to the program.
xmlNode *closedby(const xmlNode *element)
{
    return element->parent && element->parent->type == XML_ELEMENT_NODE
               ? static_cast<xmlNode *>(element->parent->_private)
               : nullptr;
}

// Moves the li, and with it everything that follows its start inside the li
// it is in (its next siblings, then those of its parent, and so on up),
// out to follow that li, in their order, as a browser closes the elements
// around it on reaching the li (a span or an a left unclosed in the item
// before). Each node moves once.
void closebefore(xmlNode *li, xmlNode *open)
{
    xmlNode *after = open;
    xmlNode *from = li;
    for (;;) {
        xmlNode *parent = from->parent;
        for (xmlNode *node = from; node;) {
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
        if (parent == open)
            return;
        from = parent->next;
        while (!from && parent->parent != open) {
            parent = parent->parent;
            from = parent->next;
        }
        if (!from)
            return;
    }
}

// The href of a <base> element, as the page gives it; none if the node is
// not a <base> or has no href. The page's links resolve against the first
// <base> that has one: a <base> with only a target, say, is passed over, as
// a browser passes it over.
std::optional<std::string> basehref(const xmlNode *element)
{
    if (!named(element, {"base"}))
        return std::nullopt;
    for (xmlAttr *a = element->properties; a; a = a->next) {
        if (a->ns || !xmlStrEqual(a->name, BAD_CAST "href"))
            continue;
        xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNode *>(a));
        if (!value)
            throw std::runtime_error("read page: out of memory");
        std::string href(reinterpret_cast<const char *>(value));
        xmlFree(value);
        return href;
    }
    return std::nullopt;
}

// Whether a browser keeps this child of a table, or of one of its row groups
// or rows, in the table: whitespace, comments, the parts of a table, and
// what it keeps anywhere in a table.
bool staysintable(const xmlNode *child)
{
    if (child->type == XML_TEXT_NODE) {
        for (const xmlChar *c = child->content; c && *c; ++c)
            if (!ishtmlspace(char(*c)))
                return false;
        return true;
    }
    if (child->type != XML_ELEMENT_NODE || child->ns)
        return true;
    if (named(child, keptintable))
        return true;
    if (named(child, {"input"})) {  // type="hidden" only
        for (const xmlAttr *a = child->properties; a; a = a->next)
            if (!a->ns && xmlStrEqual(a->name, BAD_CAST "type"))
                return a->children && a->children->type == XML_TEXT_NODE &&
                       xmlStrcasecmp(a->children->content, BAD_CAST "hidden") == 0;
        return false;
    }
    return tablepart(child);  // a browser may regroup them, but keeps them in the table
}

// The table whose rows, row groups or own children `parent` holds, if any.
xmlNode *tableof(xmlNode *parent)
{
    for (int up = 0; parent && up < 3; ++up, parent = parent->parent) {
        if (named(parent, {"table"}))
            return parent;
        if (!named(parent, {"tr", "tbody", "thead", "tfoot"}))
            return nullptr;
    }
    return nullptr;
}

// What a browser puts before a table instead of inside it ("foster
// parenting"): an element or a text that is no part of a table where it
// stands (an li among the rows, text between them) goes, in page order, to
// just before the table whose rows it stood among. Worked out over the tree
// as libxml2 built it, then moved: each node moves once, and what a moved
// node holds moves with it, its own tables mended in the same way.
void fosterparent(xmlDoc *doc)
{
    std::vector<std::pair<xmlNode *, xmlNode *>> moves;  // the node, its table
    xmlNode *top = reinterpret_cast<xmlNode *>(doc);
    xmlNode *node = doc->children;
    while (node) {
        if (node->parent && node->parent != top) {
            xmlNode *table = tableof(node->parent);
            if (table && table->parent && !staysintable(node))
                moves.emplace_back(node, table);
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != top && !node->next)
            node = node->parent;
        if (node == top)
            break;
        node = node->next;
    }
    for (auto [moved, table] : moves) {
        xmlUnlinkNode(moved);
        // A text is merged into a text before the table, and then freed.
        if (!xmlAddPrevSibling(table, moved)) {
            xmlFreeNode(moved);
            throw std::runtime_error("read page: cannot move an item out of a table");
        }
    }
}

}  // namespace

// One walk through the tree by its sibling and parent links (so that however
// deep a page nests it needs no stack), counting the tables it is inside: a
// table counts from when the walk enters it until it has left its last child.
// An li moved out of the elements around it is walked where it now is; they
// are no tables.
std::optional<std::string> mendtree(xmlDoc *doc)
{
    std::optional<std::string> base;
    fosterparent(doc);
    xmlNode *top = reinterpret_cast<xmlNode *>(doc);
    xmlNode *node = doc->children;
    int tables = 0;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            xmlNode *open = closedby(node);
            if (open && named(node, {"li"}))
                closebefore(node, open);
            node->_private = named(node, {"li"}) ? node : keepsliopen(node) ? nullptr : open;
            if (!base && !hiddenfromdocument(node))
                base = basehref(node);
        }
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
    return base;
}

void treescout::start(const xmlChar *name, const xmlChar **atts)
{
    if (needed_)
        return;
    uint8_t parent = open_.empty() ? 0 : open_.back();
    bool li = among(name, {"li"});
    // What mendtree would change: hidden content, a table part outside any
    // table, an li that a browser closes the item before for, and whatever
    // stands among a table's rows but is no part of a table (an input of
    // type hidden stays there; taken as moving, to be safe).
    if (among(name, hiddennames) || (tables_ == 0 && among(name, tablepartnames)) ||
        (li && (parent & liopen)) ||
        ((parent & holdsrows) && !among(name, tablepartnames) &&
         !among(name, keptintable))) {
        needed_ = true;
        return;
    }
    if (!base_ && among(name, {"base"}))
        for (const xmlChar **a = atts; a && a[0]; a += 2)
            if (xmlStrEqual(a[0], BAD_CAST "href")) {
                base_ = a[1] ? reinterpret_cast<const char *>(a[1]) : "";
                break;
            }
    uint8_t flags = 0;
    if (li || (!keepsliopen(name) && (parent & liopen)))
        flags |= liopen;
    if (among(name, rowholders))
        flags |= holdsrows;
    if (among(name, {"table"})) {
        flags |= table;
        ++tables_;
    }
    open_.push_back(flags);
}

void treescout::end()
{
    if (needed_ || open_.empty())
        return;
    if (open_.back() & table)
        --tables_;
    open_.pop_back();
}

void treescout::text(const xmlChar *text, int len)
{
    if (needed_ || open_.empty() || !(open_.back() & holdsrows))
        return;
    for (int i = 0; i < len; ++i)
        if (!ishtmlspace(char(text[i]))) {
            needed_ = true;
            return;
        }
}
