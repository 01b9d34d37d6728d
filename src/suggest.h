// The probe's suggestions: the page's news lists, found by their repeated
// structure, each with the four layout settings that read it.
#pragma once

#include <string>
#include <vector>

#include "decodepage.h"

struct suggestion {
    std::string items, title, date, link;  // the four settings
    std::size_t count = 0;                 // the items they read from the page
    struct shown {
        std::string date, title, link;  // as announced; the link as it would open
    };
    std::vector<shown> first;  // the first three items
};

// Up to five layouts for the page's news lists, best first: sibling
// elements of one shape, each with a link, most with a date-like text.
// Each is read through readnews() with its own settings, as a watcher
// built with them reads the page, and kept only if that reading is the
// list that was found, every item with a title, a date and a link.
// `page.address` is where the page's links resolve.
std::vector<suggestion> suggestlayouts(const webpage &page);

// What `newswatch-probe --suggest` prints: each suggestion with its number
// of items, its first three as announced, and its settings as shell
// arguments for cmake. Throws when the page holds no list to suggest.
void printsuggestions(const webpage &page);

// A link as the probe shows it, terminal-safe: the address the watcher would
// open, resolved against `base` with the page's encoding, or the link
// itself and why it opens nothing.
std::string shownaddress(const std::string &base, const std::string &link,
                         const std::string &encoding);
