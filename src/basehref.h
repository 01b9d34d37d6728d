#pragma once

#include <optional>
#include <string>

#include <libxml/tree.h>

// The href of the document's first <base> element that has one, as the page
// gives it; none if no <base> has an href. A <base> with only a target, say,
// is passed over, as a browser passes it over.
std::optional<std::string> basehref(xmlDoc *doc);
