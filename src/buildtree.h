#pragma once

#include <gumbo.h>

#include "parsepage.h"

// libxml2's document of the tree that gumbo built (see parsepage.h), with
// the href of its first <base>. Throws if the tree holds more than maxnodes
// nodes or nests elements more than maxdepth deep.
pagetree buildtree(const GumboNode *document);
