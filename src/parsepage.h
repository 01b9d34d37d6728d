#pragma once

#include <string_view>

#include "handles.h"

// Builds the document of a page (well-formed UTF-8 without NUL) with
// libxml2's HTML parser, which recovers from broken mark-up. Throws if no
// document with a root element can be built, or if the page would make more
// than maxnodes nodes: such a tree could take gigabytes.
xmldocptr parsepage(std::string_view page);
