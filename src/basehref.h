#pragma once

#include <optional>
#include <string>

#include <libxml/tree.h>

// The href of a <base> element, as the page gives it; none if the node is
// not a <base> element or has no href. The page's links resolve against the
// first <base> that has one: a <base> with only a target, say, is passed
// over, as a browser passes it over.
std::optional<std::string> basehref(const xmlNode *node);
