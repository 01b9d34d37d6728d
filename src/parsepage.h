#pragma once

#include <string_view>

#include "browsertree.h"
#include "handles.h"

// Builds the document of a page (well-formed UTF-8 without NUL) with
// libxml2's HTML parser, which recovers from broken mark-up. Throws if no
// document with a root element can be built, if the page would make more
// than maxnodes nodes (such a tree could take gigabytes), if one of its
// elements holds more than maxattributes attributes or nests more than
// maxdepth deep, if the parser would read more than maxnestedbytes (each
// byte counted once for each element open around it), or if the parser
// stopped before the end of the page (out of memory, or a limit of its
// own): a part of a page is never taken for it.
// A scout, if given, is told of the tree as it is built.
xmldocptr parsepage(std::string_view page, treescout *scout = nullptr);
