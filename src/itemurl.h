#pragma once

#include <string>
#include <string_view>

// The address of an item's page: its link resolved against the site root as
// a browser resolves an href ("/a.html" under the root, a full address as it
// is), with blanks and non-ASCII characters percent-encoded. Returns "" when
// the link cannot be resolved or leads anywhere but http or https.
std::string itemurl(std::string_view root, std::string_view link);
