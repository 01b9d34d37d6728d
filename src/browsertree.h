#pragma once

#include <optional>
#include <string>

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
