/*
 * Finds the href by walking the element's attribute list, matching names in any case and passing
 * over attributes in a namespace.
 */
#include "basehref.h"

#include <memory>

namespace {

struct xmlfreer {
    void operator()(xmlChar *p) const { xmlFree(p); }
};

}  // namespace

std::optional<std::string> basehref(const xmlNode *node)
{
    if (node->type != XML_ELEMENT_NODE || xmlStrcasecmp(node->name, BAD_CAST "base") != 0)
        return std::nullopt;
    for (xmlAttr *a = node->properties; a; a = a->next) {
        if (a->ns || xmlStrcasecmp(a->name, BAD_CAST "href") != 0)
            continue;
        std::unique_ptr<xmlChar, xmlfreer> value(xmlNodeGetContent(reinterpret_cast<xmlNode *>(a)));
        // An href with no value gives an empty string, not none, so it still counts as present.
        return std::string(value ? reinterpret_cast<const char *>(value.get()) : "");
    }
    return std::nullopt;
}
