#pragma once

#include <cstddef>
#include <string_view>

// The shapes of Big5 and GBK (gb18030) sequences, and what a browser shows
// for one that does not decode: how many bytes it takes, and the text in
// their place. A byte that could start plain text again is not taken, so
// that the rest of the page stays in step; a sequence cut off by the end of
// the bytes takes the rest.

// The length of the sequence that starts `rest` if it has the shape of a
// character: 1 for ASCII, 2 for a pair (a lead byte and a trail byte), 4 for
// gb18030's four bytes (lead, digit, lead, digit); 0 if it has none.
size_t big5sequence(std::string_view rest);
size_t gbksequence(std::string_view rest);

struct badsequence {
    size_t length;
    const char *shown;  // UTF-8: U+FFFD, or € for GBK's byte 0x80
};

// For a sequence at the start of `rest` that does not decode.
badsequence badbig5(std::string_view rest);
badsequence badgbk(std::string_view rest);
