// Every fixed value of newswatch, in one place. Those that say what a
// watcher watches (the site root, the wait, the keywords and the layout of
// the news column) come from the CMake settings NEWSWATCH_EDUURL,
// NEWSWATCH_WAIT, NEWSWATCH_KEYWORDS, NEWSWATCH_ITEMS, NEWSWATCH_TITLE,
// NEWSWATCH_DATE and NEWSWATCH_LINK: change them there, not here. They are declared here and defined, for each
// watcher a build makes, in a small file of its own made from
// src/settings.cpp.in, so that the rest of the code is compiled once for
// all of them. Everything below them is the same for every watcher.
#pragma once

#include <cstddef>
#include <string_view>

// The site root: the one address that is fetched. Links resolve against the
// address the fetch ends at, after redirects, or the page's <base>.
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

// The most text the reader hands the parser, in UTF-8, after each byte that
// does not decode and each NUL became U+FFFD (three bytes); a page that
// makes more is refused. 16 MiB of GBK, Big5 or UTF-16 decode to at most
// 24 MiB; only bytes that do not decode, NULs, or a single-byte encoding
// almost without ASCII can make more (16 MiB of bad bytes make 48 MiB).
// What holds it at the peak, at most: the text (24), the reader's copy with
// NULs replaced (24), the parser's copy of its input (24, with libxml2 2.9),
// one attribute value as the parser collects it and as the tree holds it
// (32 and 24), and the tree's nodes (below): about 130 MiB beside the nodes.
inline constexpr std::size_t maxtextmib = 24;

// The most nodes the HTML parser builds from one page (elements, attributes
// and their values, runs of text, comments); the parse stops past it. A node
// takes 150 to 200 bytes, text included: 800,000 of them, beside the page's
// text and the copies the reader and the parser make of it, keep the watcher
// under 256 MiB even for 16 MiB of GBK that decodes to 24 MiB of UTF-8,
// where 16 MiB of dense mark-up would make 8 million nodes and take over
// 1 GB. A real-shaped home page of 2 MB makes 150,000 nodes, one of 8 MB
// with 34,000 news items 540,000.
inline constexpr unsigned long maxnodes = 800000;

// The most attributes one element may have; a page with one that has more
// is refused. Real pages give an element at most a few dozen. The tree adds
// each attribute at the end of a list it walks from the start: a tag of
// 150,000 took over 10 s, one of 500,000 half an hour. libxml2 2.14 and
// later drop an attribute written twice with a hash, so the handler that
// counts what the parser builds refuses such an element before the tree
// gets it: 16 MiB of one tag of 4 million short attribute names takes about
// 1 s and 130 MB in the parser. libxml2 2.9 checks each attribute of a tag
// against all before it before any handler sees the tag, so with it the
// tags are counted before the parse as well (attributecount.cpp). The node
// bound above leaves at most maxnodes / maxattributes full tags, whose cost
// grows with this bound: 16 MiB of tags of 1,000 attributes took 4.2 s to
// refuse, where 16 MiB of plain dense mark-up takes 2.3 s; at 256, about
// half a second more than the plain mark-up.
inline constexpr unsigned long maxattributes = 256;

// The deepest the parser may nest elements (html and body count); a page
// that nests deeper is refused. Real pages nest 20 to 40 levels; a column
// under a few hundred unclosed <div> or <font> still reads. Chromium nests
// at most 512 levels too, and puts deeper elements beside the last one.
// libxml2 looks for the name of each end tag through its whole stack of
// open elements, which the watcher cannot cap otherwise: 300,000 nested
// <i> and then 300,000 </x> (2.1 MB) took 94 s, 700,000 levels (16 MB)
// over 20 minutes. Bounded here, both are refused at once; the most a
// page can make of it is 509 open elements and then 4 million </x> (16
// MiB): 5.2 to 5.8 s with libxml2 2.15, 6.9 s with 2.9.14, where 256 levels
// would take 2.7 s and 4.3 s but refuse pages that browsers show in full.
inline constexpr unsigned maxdepth = 512;

// The most mark-up the parser reads of a page, each byte counted once for
// each element open around it; past it the page is refused. Within the
// depth bound a page can still make the parser look for millions of end
// tags through hundreds of open elements: 509 open <i> and then 16 MiB of
// </x> took 5.2 to 5.8 s of CPU, about 0.7 ns for each byte and level, and as much
// again with names of 100 letters that differ only at the end. Real pages
// nest 20 to 40 deep: the 16 MiB page limit at 40 levels counts 0.7 x 2^30,
// the real-shaped page of 7.3 MB about 2^26. 2^32 lets 16 MiB through at
// any depth up to 256 and stops both of those worst pages within 1.3 to
// 3.4 s of CPU with libxml2 2.15.4, as loaded as the machine was (2.7 to
// 3.8 s with 2.9.14).
inline constexpr unsigned long long maxnestedbytes = 1ULL << 32;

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
