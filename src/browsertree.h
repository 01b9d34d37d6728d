#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <libxml/tree.h>

// Makes libxml2's tree of a page hold what a browser's holds where the two
// part in ways that add or lose news items: the content of <template> and
// <noscript> elements, which a browser keeps out of the document (or reads as
// plain text, scripting being on), is removed; table rows and cells outside
// any table, whose tags a browser ignores, give way to their content; an li
// that libxml2 nests in the item before it, inside a span or an a left
// unclosed there, is moved out to follow that item, as a browser closes it.
// Returns, from the same walk, the href of the first <base> element of the
// mended tree that has one, as the page gives it (the page's links resolve
// against it); none if no <base> has an href.
std::optional<std::string> mendtree(xmlDoc *doc);

// What the parser's events tell of the tree as it is built: whether
// mendtree would change anything in it, and, where it would not, the href of
// the page's first <base> that has one, which mendtree would return. Told
// of every element that the tree gets, as it opens and as it closes, and of
// every text: a page that needs no mending is then read without a walk
// through its whole tree. Errs only towards mending.
class treescout {
public:
    void start(const xmlChar *name, const xmlChar **atts);
    void end();
    void text(const xmlChar *text, int len);

    bool mendneeded() const { return needed_; }
    const std::optional<std::string> &base() const { return base_; }

private:
    enum : uint8_t { liopen = 1, holdsrows = 2, table = 4 };
    std::vector<uint8_t> open_;  // for each element open: what it is
    int tables_ = 0;             // tables open
    bool needed_ = false;
    std::optional<std::string> base_;
};
