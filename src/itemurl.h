#pragma once

#include <string>
#include <string_view>

// The address of an item's page: its link resolved against base (the page's
// own address, or its <base href>) as a browser resolves an href: "/a.html"
// under the base's host, a full address as it is, non-ASCII text
// percent-encoded and host names in their ASCII form. Returns "" when the
// link cannot be resolved or leads anywhere but http or https.
std::string itemurl(std::string_view base, std::string_view link);
