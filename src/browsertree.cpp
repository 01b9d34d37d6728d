#include "browsertree.h"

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

}  // namespace

// One walk through the tree by its sibling and parent links (so that however
// deep a page nests it needs no stack), counting the tables it is inside: a
// table counts from when the walk enters it until it has left its last child.
void mendtree(xmlDoc *doc)
{
    xmlNode *top = reinterpret_cast<xmlNode *>(doc);
    xmlNode *node = doc->children;
    int tables = 0;
    while (node) {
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
