#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "announced.h"
#include "newslist.h"

// Announces the items of the news list whose title holds a keyword and has
// not been announced before, in page order, at most maxannouncements of
// them: writes each one's date and title to standard output on one line,
// opens its page in the browser and records the title in alll. The items
// past that bound are left for the next pass, unrecorded. Links resolve
// against the page's <base> href, itself resolved against `page`, the
// address the page was fetched from (after redirects), or against `page`
// when it has none; their queries are encoded in `encoding`, the page's
// (see itemurl). Throws if an item to announce has no date (nothing is
// written for it) or no link (its announcement is written, nothing is
// opened), or if the announcement cannot be written.
void announcenew(const newslist &news, std::string_view page, announced &alll,
                 std::string_view encoding = "UTF-8");

// The address that a page's links resolve against: its <base> href resolved
// against the page's own address, or that address if the page has no base or
// its href does not resolve to an http or https address.
std::string linkbase(std::string_view page, const std::optional<std::string> &base,
                     std::string_view encoding = "UTF-8");

// The first keyword, in the order they are tried, that the title holds; ""
// if it holds none.
std::string_view keywordin(std::string_view title);
