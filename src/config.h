// Every fixed value of newswatch, in one place. The three that say what a
// watcher watches (the site root, the wait and the keywords) come from the
// CMake settings NEWSWATCH_EDUURL, NEWSWATCH_WAIT and NEWSWATCH_KEYWORDS:
// change them there, not here. They are declared here and defined, for each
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

// The most attributes one element may have; a page with more in one tag is
// refused before it is parsed. Real pages give an element at most a few
// dozen. The parser checks each attribute of a tag against all before it
// (libxml2 2.9) and the tree adds each at the end of a list it walks from
// the start (every version): a tag of 150,000 took over 10 s, one of 500,000
// half an hour. The node bound above leaves at most maxnodes / maxattributes
// full tags, whose cost grows with this bound: 16 MiB of tags of 1,000
// attributes took 4.2 s to refuse, where 16 MiB of plain dense mark-up
// takes 2.3 s; at 256, about half a second more than the plain mark-up.
inline constexpr unsigned long maxattributes = 256;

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

// How the news column is read. The column is every element whose id is
// columnid; each of its itemname children is one item; each linkname child
// of an item with a titlename attribute is one entry of the news list, with
// that link's hrefname attribute and the item's date. The date is all the
// text inside, as a reader sees it, of the dateposition-th datename child of
// each dateparent child of the item. Written as XPath over the whole page:
//   titles  //*[@id="news-left"]/li/a/@title
//   links   //*[@id="news-left"]/li/a/@href
//   dates   //*[@id="news-left"]/li/span/span[2]/text()
// (the date read as the whole text of that span, mark-up inside it included).
inline constexpr char columnid[] = "news-left";
inline constexpr char itemname[] = "li";
inline constexpr char linkname[] = "a";
inline constexpr char titlename[] = "title";
inline constexpr char hrefname[] = "href";
inline constexpr char dateparent[] = "span";
inline constexpr char datename[] = "span";
inline constexpr int dateposition = 2;
