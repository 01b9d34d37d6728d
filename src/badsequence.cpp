/*
 * Judges Big5 and GBK sequences by the ranges their bytes fall in, without decoding them. One pair
 * of functions tests for a well-formed shape, the other picks how many bytes one replacement
 * stands for. All read bytes through at(), so none reads past the end.
 */
#include "badsequence.h"

#include "utf8.h"

namespace {

bool inrange(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// Past the end this gives 0, which lies in no range tested here, so a cut-off sequence fails like
// a wrong byte.
unsigned char at(std::string_view s, size_t k)
{
    return k < s.size() ? static_cast<unsigned char>(s[k]) : 0;
}

bool lead(unsigned char c)
{
    return inrange(c, 0x81, 0xFE);
}

bool digit(unsigned char c)
{
    return inrange(c, 0x30, 0x39);
}

}  // namespace

size_t big5sequence(std::string_view rest)
{
    unsigned char first = at(rest, 0), second = at(rest, 1);
    // at() gives 0 for an empty `rest` too, which would otherwise count as one ASCII byte.
    if (!rest.empty() && first < 0x80)
        return 1;
    return lead(first) && (inrange(second, 0x40, 0x7E) || inrange(second, 0xA1, 0xFE)) ? 2 : 0;
}

size_t gbksequence(std::string_view rest)
{
    unsigned char first = at(rest, 0), second = at(rest, 1);
    if (!rest.empty() && first < 0x80)
        return 1;
    if (!lead(first))
        return 0;
    // Digits lie below the two-byte trails, so the second byte decides the length: 81 30 81 30
    // gives 4, 81 40 gives 2.
    if (digit(second))
        return lead(at(rest, 2)) && digit(at(rest, 3)) ? 4 : 0;
    return inrange(second, 0x40, 0x7E) || inrange(second, 0x80, 0xFE) ? 2 : 0;
}

badsequence badbig5(std::string_view rest)
{
    // A lead byte takes the byte after it, unless that is ASCII.
    return {lead(at(rest, 0)) && rest.size() >= 2 && at(rest, 1) >= 0x80 ? size_t(2) : size_t(1),
            replacementchar};
}

badsequence badgbk(std::string_view rest)
{
    if (at(rest, 0) == 0x80)
        return {1, "\xE2\x82\xAC"};  // €, as windows-1252 has it
    if (!lead(at(rest, 0)) || rest.size() < 2)
        return {1, replacementchar};
    if (!digit(at(rest, 1)))
        return {at(rest, 1) >= 0x80 ? size_t(2) : size_t(1), replacementchar};
    // The start of four bytes: a lead, a digit, a lead, a digit.
    if (rest.size() < 3)
        return {2, replacementchar};
    // Only the lead is taken: after 81 30 41, the 30 and 41 are read again as text.
    if (!lead(at(rest, 2)))
        return {1, replacementchar};
    if (rest.size() < 4)
        return {3, replacementchar};
    return {digit(at(rest, 3)) ? size_t(4) : size_t(1), replacementchar};
}
