// Every fixed value of newswatch, in one place. Those that say what a
// watcher watches (the watched page, the wait, the keywords and the layout of
// the news column) come from the CMake settings NEWSWATCH_EDUURL,
// NEWSWATCH_WAIT, NEWSWATCH_KEYWORDS, NEWSWATCH_ITEMS, NEWSWATCH_TITLE,
// NEWSWATCH_DATE and NEWSWATCH_LINK: change them there, not here. They are declared here and defined, for each
// watcher a build makes, in a small file of its own made from
// src/settings.cpp.in, so that the rest of the code is compiled once for
// all of them. Everything below them is the same for every watcher.
#pragma once

#include <cstddef>
#include <string_view>

// The address of the page that holds the news list: the site root, or a list
// page below it (http://www.example.cn/xwzx/tzgg.htm); the one address that
// is fetched. Links resolve against the address the fetch ends at, after
// redirects, or the page's <base>.
extern const char eduurl[];

// Seconds from the end of one pass to the start of the next.
extern const unsigned waitseconds;

// A title that holds any of these is announced, tried in this order: the
// first keywordcount entries of keyword.
extern const std::string_view keyword[];
extern const std::size_t keywordcount;

// The layout of the news column, as XPath 1.0. itemsxpath selects one node
// per news item, over the whole page; the other three are read with each
// item as the context node. A field is the string value of the first node
// its expression selects (none if it selects none), or the string, number
// or boolean it gives, as a string. An item without a title is no item.
// The defaults: see NEWSWATCH_ITEMS and the others in CMakeLists.txt.
extern const char itemsxpath[];
extern const char titlexpath[];
extern const char datexpath[];
extern const char linkxpath[];

// The request headers sent with every fetch: a desktop browser's
// identification, character for character.
inline constexpr const char *headers[] = {
    "User-Agent: Mozilla/5.0(Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
    "(KHTML, like Gecko) Chrome/84.0.4147.105 Safari/537.36",
};

// Bounds: each with its reason here; their figures are in docs/limits.md.

// The fetch gives up when it cannot connect, or cannot finish, within these,
// counted on a clock from its start, whatever arrives: a server that
// trickles or stalls never holds the watcher.
inline constexpr long connecttimeout = 15;  // seconds
inline constexpr long fetchtimeout = 60;    // seconds
inline constexpr long maxredirects = 10;    // as many as a browser follows in practice

// The largest page, after decompression: eight times the largest home pages
// of big portals, far below a desktop's memory.
inline constexpr unsigned maxpagemib = 16;

// The most bytes of headers one response may carry: real ones carry a few
// KiB, and at 200 KiB this bound always comes before libcurl's own 300 KiB.
inline constexpr unsigned maxheaderkib = 200;

// The most text the reader hands the parser, in UTF-8: 16 MiB of GBK or
// Big5 decode to at most 24 MiB; bytes that do not decode can make more.
inline constexpr std::size_t maxtextmib = 24;

// The most memory the HTML parser may take for one page's tree: a
// real-shaped page takes ten times its size, so the largest page is read.
inline constexpr unsigned maxparsemib = 160;

// The most CPU time the HTML parser may spend on one page: real pages take
// milliseconds, and the parse of deep or misnested mark-up grows faster
// than the page; past it the pass stays within 5 s, XPath included.
inline constexpr unsigned maxparseseconds = 3;

// The most nodes the tree that XPath reads may hold (elements, attributes
// with their values, runs of text, comments): it bounds libxml2's memory.
inline constexpr unsigned long maxnodes = 800000;

// The deepest the tree may nest elements, html counted: real pages nest 20
// to 40 levels, and a column under hundreds of unclosed tags still reads.
inline constexpr unsigned maxdepth = 4096;

// The most items one pass announces and opens: a first look at a real
// column passes in one or two passes, and a page of thousands of new items
// starts no storm of browsers; the rest wait for the next passes.
inline constexpr unsigned maxannouncements = 20;

// The most operations libxml2's XPath engine may spend on one page, the
// layout's every expression counted together: the largest real column
// fourteen times over, and a slow layout on a hostile page within 3 s.
inline constexpr unsigned long maxxpathops = 30000000;

// What `newswatch-probe --suggest` prints and tries (figures: docs/limits.md).
// Five suggestions fit one screen and held the list a person picks on every page tried.
inline constexpr std::size_t suggestions = 5;
// Three siblings make a list: a news column shows more, two links side by side are a pair.
inline constexpr std::size_t fewestlistitems = 3;
// Sixteen lists, the best by their shape alone, are written out and read twice each.
inline constexpr std::size_t listsread = 16;
