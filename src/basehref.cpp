#include "basehref.h"

#include <memory>

namespace {

struct xmlfreer {
    void operator()(xmlChar *p) const { xmlFree(p); }
};

}  // namespace

std::optional<std::string> basehref(xmlDoc *doc)
{
    // The first in document order, wherever it stands: the parser puts a
    // <base> that comes late in the body where it finds it. The walk goes
    // by the sibling and parent links, so that it needs no stack however
    // deep the page nests.
    xmlNode *top = reinterpret_cast<xmlNode *>(doc);
    xmlNode *node = doc->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            if (xmlStrcasecmp(node->name, BAD_CAST "base") == 0) {
                for (xmlAttr *a = node->properties; a; a = a->next) {
                    if (a->ns || xmlStrcasecmp(a->name, BAD_CAST "href") != 0)
                        continue;
                    std::unique_ptr<xmlChar, xmlfreer> value(
                        xmlNodeGetContent(reinterpret_cast<xmlNode *>(a)));
                    return std::string(value ? reinterpret_cast<const char *>(value.get()) : "");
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
    return std::nullopt;
}
