// Every fixed value of newswatch, in one place. Those that say what a
// watcher watches (the watched page, the wait, the keywords and the layout of
// the news column) come from the CMake settings NEWSWATCH_EDUURL,
// NEWSWATCH_WAIT, NEWSWATCH_KEYWORDS, NEWSWATCH_ITEMS, NEWSWATCH_TITLE,
// NEWSWATCH_DATE and NEWSWATCH_LINK: change them there, not here. They are
// declared here and defined, for each watcher a build makes, in a small file
// of its own made from src/settings.cpp.in, so that the rest of the code is
// compiled once for all of them. Everything below them is the same for every
// watcher.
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

// A server that stalls or trickles never holds the watcher: the fetch ends by the clock.
inline constexpr long connecttimeout = 15;  // seconds
inline constexpr long fetchtimeout = 60;    // seconds, from the fetch's start, redirects included
inline constexpr long maxredirects = 20;    // as many as Chromium and Firefox follow

// The largest page, after decompression: eight times the largest portal's home page.
inline constexpr unsigned maxpagemib = 16;

// A response's headers in all: real ones carry a few KiB; this comes before libcurl's 300 KiB.
inline constexpr unsigned maxheaderkib = 200;

// The text handed to the parser, in UTF-8: the largest page of Chinese in GBK or Big5 fits.
inline constexpr std::size_t maxtextmib = 24;

// The parser's memory for one page's tree: a real-shaped page four times the largest portal's fits.
inline constexpr unsigned maxparsemib = 160;

// The parser's CPU time for one page: real pages take milliseconds, misnested mark-up far more.
inline constexpr unsigned maxparseseconds = 3;

// The nodes libxml2 holds for XPath (elements, attributes, texts, comments): its memory follows them.
inline constexpr unsigned long maxnodes = 800000;

// How deep elements nest, html counted: real pages nest tens deep, sloppy ones a few hundred.
inline constexpr unsigned maxdepth = 4096;

// Announcements a pass: a first look passes in one or two, a flood starts no browser storm.
inline constexpr unsigned maxannouncements = 20;

// XPath operations a page, the layout's every expression counted: a real column takes a fraction.
inline constexpr unsigned long maxxpathops = 30000000;

// What `newswatch-probe --suggest` prints and tries.
// Five suggestions fit one screen and held the list a person picks on every page tried.
inline constexpr std::size_t suggestions = 5;
// Three siblings make a list: a news column shows more, two links side by side are a pair.
inline constexpr std::size_t fewestlistitems = 3;
// Sixteen lists, the best by their shape alone, are written out and read twice each.
inline constexpr std::size_t listsread = 16;
