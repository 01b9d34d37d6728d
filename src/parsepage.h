#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "handles.h"

// A page's tree, as libxml2's document, and the href of its first <base>
// element that has one, as the page gives it (the page's links resolve
// against it; none if no <base> has an href).
struct pagetree {
    xmldocptr doc;
    std::optional<std::string> base;
};

// Builds the tree of a page (well-formed UTF-8) as a browser's parser builds
// it, by the HTML Standard's tree construction (gumbo), and hands it to
// libxml2 as a document for XPath: HTML elements by their lower-case names
// in no namespace, with their attributes, texts and comments. What a
// browser with scripting on keeps out of the document, the content of
// <template> and <noscript> elements, is left out. Throws, and never takes
// a part of a page for it, if the parser would take more than maxparsemib
// of memory or maxparseseconds of CPU, if the tree holds more than maxnodes
// nodes, or nests elements more than maxdepth deep.
pagetree parsepage(std::string_view page);
