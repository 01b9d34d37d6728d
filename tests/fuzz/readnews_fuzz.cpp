// Any bytes as a page. readnews either gives a news list whose every title,
// date and link is well-formed UTF-8, or fails with its own error; it never crashes, and
// leaves nothing behind (the fuzzer checks for leaks after each input).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "browsertree.h"
#include "check.h"
#include "parsepage.h"
#include "readnews.h"
#include "utf8.h"

namespace {

// The tree written out: each node's kind, name, attributes and text, with
// its children in brackets.
void dump(const xmlNode *node, std::string &out)
{
    for (; node; node = node->next) {
        out += std::to_string(node->type) + ":";
        if (node->name)
            out += reinterpret_cast<const char *>(node->name);
        if (node->type == XML_ELEMENT_NODE)
            for (const xmlAttr *a = node->properties; a; a = a->next) {
                out += " @" + std::string(reinterpret_cast<const char *>(a->name)) + "=";
                dump(a->children, out);
            }
        if (node->content)
            out += "\"" + std::string(reinterpret_cast<const char *>(node->content)) + "\"";
        if (node->type == XML_ELEMENT_NODE && node->children) {
            out += "[";
            dump(node->children, out);
            out += "]";
        }
        out += ";";
    }
}

std::string dumped(xmlDoc *doc)
{
    std::string out;
    dump(doc->children, out);
    return out;
}

// Where the scout of the tree says a page needs no mending, mending it
// changes nothing, and its base is the one the mending walk finds.
void scoutholds(std::string_view bytes)
{
    std::string page = validutf8(bytes, true);
    treescout scout;
    xmldocptr doc;
    try {
        doc = parsepage(page, &scout);
    } catch (const std::runtime_error &) {
        return;
    }
    if (scout.mendneeded())
        return;
    std::string before = dumped(doc.get());
    std::optional<std::string> base = mendtree(doc.get());
    require(dumped(doc.get()) == before, "a tree the scout passed over that mending changes", page);
    require(base == scout.base(), "a base the scout read otherwise than the mending walk", page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view page(reinterpret_cast<const char *>(data), size);
    scoutholds(page);
    newslist news;
    try {
        news = readnews(page);
    } catch (const std::runtime_error &e) {
        require(std::string_view(e.what()).rfind("read page: ", 0) == 0,
                "a failure that is not the reader's own", e.what());
        return 0;
    }
    for (size_t i = 0; i < news.items.size(); ++i) {
        const std::string &title = news.items[i].title;
        require(isutf8(title), "a title that is not well-formed UTF-8", title);
        newsfields fields;
        try {
            fields = fieldsof(news, i);
        } catch (const std::runtime_error &e) {
            require(std::string_view(e.what()).rfind("read page: ", 0) == 0,
                    "a failure that is not the reader's own", e.what());
            return 0;
        }
        if (fields.titletime)
            require(isutf8(*fields.titletime), "a date that is not well-formed UTF-8",
                    *fields.titletime);
        if (fields.url)
            require(isutf8(*fields.url), "a link that is not well-formed UTF-8", *fields.url);
    }
    if (news.base)
        require(isutf8(*news.base), "a base href that is not well-formed UTF-8", *news.base);
    return 0;
}
