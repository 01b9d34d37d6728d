#include "buildtree.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <libxml/HTMLtree.h>
#include <libxml/dict.h>

#include "config.h"
#include "handles.h"
#include "markuptext.h"

namespace {

// A browser with scripting on keeps a template's content out of the
// document, and reads a noscript's as text: neither holds news items.
bool contentkeptout(const GumboNode &node)
{
    return node.type == GUMBO_NODE_TEMPLATE || node.v.element.tag == GUMBO_TAG_NOSCRIPT;
}

bool iselement(const GumboNode &node)
{
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

// Calls visit(node, depth, parent) for each node below the document, depth
// first in page order, without recursion: depth is the number of elements
// around the node, parent what visit returned for the element around it
// (root for the document's children). An element's children are visited
// where visit returns non-null for it.
template <typename T, typename Visit>
void walk(const GumboNode *document, T *root, Visit visit)
{
    struct level {
        const GumboVector *children;
        unsigned next;
        T *made;
    };
    std::vector<level> open{{&document->v.document.children, 0, root}};
    while (!open.empty()) {
        level &at = open.back();
        if (at.next == at.children->length) {
            open.pop_back();
            continue;
        }
        const auto &node = *static_cast<const GumboNode *>(at.children->data[at.next++]);
        T *made = visit(node, open.size() - 1, at.made);
        if (made && iselement(node) && !contentkeptout(node))
            open.push_back({&node.v.element.children, 0, made});
    }
}

// Refuses a tree of more than maxnodes nodes (an attribute counts with the
// text of its value) or nested more than maxdepth deep, before libxml2
// holds any of it.
void checkbounds(const GumboNode *document)
{
    unsigned long nodes = 0;
    bool deep = false;
    int go = 0;
    walk(document, &go, [&](const GumboNode &node, std::size_t depth, int *) -> int * {
        if (!iselement(node)) {
            ++nodes;
            return nullptr;
        }
        nodes += 1 + 2 * node.v.element.attributes.length;
        deep = deep || depth >= maxdepth;
        return deep || nodes > maxnodes ? nullptr : &go;
    });
    if (deep)
        throw std::runtime_error("read page: the page nests elements more than " +
                                 std::to_string(maxdepth) + " deep");
    if (nodes > maxnodes)
        throw std::runtime_error("read page: the page holds more than " +
                                 std::to_string(maxnodes) + " elements, attributes and texts");
}

// An element's name as a browser's DOM gives it to XPath: lower case, in
// no namespace; an SVG element in the case the HTML Standard gives it.
std::string nameof(const GumboElement &element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece original = element.original_tag;
    gumbo_tag_from_original_text(&original);
    if (element.tag_namespace == GUMBO_NAMESPACE_SVG)
        if (const char *svg = gumbo_normalize_svg_tagname(&original))
            return svg;
    std::string name(original.data ? original.data : "", original.length);
    for (char &c : name)
        c = asciilower(c);
    return name.empty() ? "unknown" : name;
}

template <typename T>
T *made(T *node)
{
    if (!node)
        throw std::runtime_error("read page: out of memory");
    return node;
}

// Appends child as the last child of parent, in constant time.
void append(xmlNode *parent, xmlNode *child)
{
    child->parent = parent;
    child->doc = parent->doc;
    if (parent->last) {
        parent->last->next = child;
        child->prev = parent->last;
    } else {
        parent->children = child;
    }
    parent->last = child;
}

// Makes libxml2's nodes, each element's name taken once from the
// document's dictionary.
class builder {
public:
    explicit builder(xmlDoc *doc) : doc_(doc) {}

    xmlNode *element(const GumboElement &element)
    {
        const xmlChar *name;
        if (element.tag != GUMBO_TAG_UNKNOWN && element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            const xmlChar *&known = names_[element.tag];
            if (!known)
                known = xmlDictLookup(doc_->dict, BAD_CAST gumbo_normalized_tagname(element.tag), -1);
            name = known;
        } else {
            name = xmlDictLookup(doc_->dict, BAD_CAST nameof(element).c_str(), -1);
        }
        // The dictionary's name, which the node does not free.
        xmlnodeptr node(made(xmlNewDocNodeEatName(doc_, nullptr, const_cast<xmlChar *>(made(name)),
                                                  nullptr)));
        // Each attribute is added after the last one, which stands in for
        // the list's start meanwhile, so that a long list takes no walk.
        xmlAttr *first = nullptr;
        unsigned i = 0;
        for (; i < element.attributes.length; ++i) {
            const auto *attribute = static_cast<const GumboAttribute *>(element.attributes.data[i]);
            xmlAttr *added = xmlNewNsProp(node.get(), nullptr, BAD_CAST attribute->name,
                                          BAD_CAST attribute->value);
            if (!added)
                break;
            if (!first)
                first = added;
            node->properties = added;
        }
        node->properties = first;  // the whole list again, freed with the node on a failure
        if (i < element.attributes.length)
            throw std::runtime_error("read page: out of memory");
        return node.release();
    }

    xmlNode *text(const GumboNode &node)
    {
        return made(node.type == GUMBO_NODE_COMMENT ? xmlNewDocComment(doc_, BAD_CAST node.v.text.text)
                                                    : xmlNewDocText(doc_, BAD_CAST node.v.text.text));
    }

private:
    xmlDoc *doc_;
    const xmlChar *names_[GUMBO_TAG_LAST] = {};
};

}  // namespace

pagetree buildtree(const GumboNode *document)
{
    checkbounds(document);
    pagetree tree;
    tree.doc.reset(htmlNewDocNoDtD(nullptr, nullptr));
    if (!tree.doc)
        throw std::runtime_error("read page: out of memory");
    tree.doc->dict = made(xmlDictCreate());
    builder build(tree.doc.get());
    walk(document, reinterpret_cast<xmlNode *>(tree.doc.get()),
         [&](const GumboNode &node, std::size_t, xmlNode *parent) -> xmlNode * {
             if (node.type == GUMBO_NODE_DOCUMENT)
                 return nullptr;  // only ever the root
             if (!iselement(node)) {
                 append(parent, build.text(node));
                 return nullptr;
             }
             const GumboElement &element = node.v.element;
             xmlNode *built = build.element(element);
             append(parent, built);
             if (!tree.base && element.tag == GUMBO_TAG_BASE &&
                 element.tag_namespace == GUMBO_NAMESPACE_HTML)
                 if (const GumboAttribute *href = gumbo_get_attribute(&element.attributes, "href"))
                     tree.base = href->value;
             return built;
         });
    if (!xmlDocGetRootElement(tree.doc.get()))
        throw std::runtime_error("read page: no HTML document could be built from it");
    return tree;
}
