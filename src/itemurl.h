#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address of an item's page: its link resolved against base (the page's
// own address, or its <base href>) as a browser resolves an href: "/a.html"
// under the base's host, a full address as it is, non-ASCII text
// percent-encoded and host names in their ASCII form. Returns "" when the
// link cannot be resolved or leads anywhere but http or https. The query is
// percent-encoded in `encoding`, the page's (a WHATWG name), as the URL
// Standard parses a link with the page's encoding: ?lb=高职 on a GBK page
// is ?lb=%B8%DF%D6%B0, and a character the encoding has no bytes for is
// &#NNNN; percent-encoded; the path and the fragment are UTF-8 whatever the
// page's encoding.
std::string itemurl(std::string_view base, std::string_view link,
                    std::string_view encoding = "UTF-8");

// The address that `link` names, resolved against `base` by the URL Standard
// as a browser resolves it (the same rules as above), whatever its scheme:
// the whole address, as the standard writes it out. nullopt when it is no
// address at all (a host that cannot be, a port past 65535, no base where
// one is needed). A redirect's Location is resolved so, against the address
// that redirected.
std::optional<std::string> resolveurl(std::string_view base, std::string_view link);
