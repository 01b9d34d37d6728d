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

// The fetch gives up when it cannot connect, or cannot finish, within these.
// The fetch's limit is counted on a clock from its start, whatever arrives.
inline constexpr long connecttimeout = 15;  // seconds
inline constexpr long fetchtimeout = 60;    // seconds
inline constexpr long maxredirects = 10;

// The largest page the watcher takes, counted as it arrives, after
// decompression; a larger one is a failed fetch. The largest home pages of
// big news portals are 1 to 2 MB of HTML, the watched kind of site sends
// well under 1 MB: 16 MiB is eight times the largest of them, and what a
// server can make the watcher hold stays far below a desktop's memory.
inline constexpr unsigned maxpagemib = 16;

// The most bytes of headers one response may carry, every line counted with
// its line break; past it the fetch fails. Real responses carry a few KiB,
// cookies and policies included; Chromium takes 256 KiB. libcurl takes a
// line of at most 100 KiB (CURL_MAX_HTTP_HEADER), and its own bound on all
// of them, 300 KiB since the fix for CVE-2023-38039, fails the fetch with a
// word that differs from one release to the next. At 200 KiB the watcher's
// bound always comes first: a response that would pass it stays below
// 200 KiB until its last line, and that line is at most 100 KiB.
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

// The most items one pass announces and opens in the browser. A real news
// column shows 10 to 30 items and a busy day brings 2 to 5 new ones that
// match, so 20 lets a whole first look at a column through in one or two
// passes; a page that holds thousands of new matching items still starts
// no more than 20 openers at once. The items past it are neither announced
// nor recorded in that pass: the next passes announce them, in page order,
// 20 at a time. It also bounds what a pass adds to the record of what was
// announced: 20 digests of 32 bytes, about 1.3 KiB with the set's own
// bookkeeping, about 190 KiB a day at the ten-minute wait.
inline constexpr unsigned maxannouncements = 20;

// The most operations libxml2's XPath engine may spend on one page: the
// layout's items, the title of each, and the date and link of each item
// announced, all counted together. The default layout takes about 70 an
// item (30,000 items: 2.1 million); libxml2 runs 10 to 27 million of them a
// second here, fewer the more each one does (a step over every element of
// the page in a predicate: 10.6 million a second). 30 million lets the
// largest real column through fourteen times over, and keeps a slow layout
// on a hostile page under 3 s. A page that needs more is refused.
inline constexpr unsigned long maxxpathops = 30000000;

// What `newswatch-probe --suggest` prints and tries (figures: docs/limits.md).
// Five suggestions fit one screen and held the list a person picks on every page tried.
inline constexpr std::size_t suggestions = 5;
// Three siblings make a list: a news column shows more, two links side by side are a pair.
inline constexpr std::size_t fewestlistitems = 3;
// Sixteen lists, the best by their shape alone, are written out and read twice each.
inline constexpr std::size_t listsread = 16;
