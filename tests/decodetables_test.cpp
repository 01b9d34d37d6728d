// Every two-byte sequence of Big5 and GBK, alone as a page, decoded as a
// browser decodes it: the characters of fixtures/whatwg (the WHATWG Encoding
// Standard's tables, which browsers use), and the standard's handling of a
// sequence with no character. The C library's tables differ from the
// browsers' in a few places, listed below with the reason; nowhere else may
// the watcher differ.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decodepage.h"
#include "encodechar.h"

namespace {

std::u32string codepoints(const std::string &utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = cp << 6 | (utf8[i + k] & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

// One of the tables: for each lead byte 81 to FE, the character of each
// trail byte in order, U+FFFD where there is none.
std::vector<std::u32string> table(const std::string &name, size_t trails)
{
    std::ifstream in(std::string(FIXTURES) + "/whatwg/" + name);
    std::vector<std::u32string> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::u32string row = codepoints(line.substr(3));
        if (row.size() != trails || std::stoul(line.substr(0, 2), nullptr, 16) != 0x81 + rows.size())
            throw std::runtime_error(name + ": a broken line " + line.substr(0, 2));
        rows.push_back(row);
    }
    if (rows.size() != 0xFE - 0x81 + 1)
        throw std::runtime_error(name + ": missing");
    return rows;
}

constexpr char32_t fffd = 0xFFFD;

bool in(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// What a browser makes of the two bytes as a whole page.
std::u32string big5(const std::vector<std::u32string> &rows, unsigned char lead, unsigned char trail)
{
    if (lead == 0x80 || lead == 0xFF)
        return trail < 0x80 ? std::u32string{fffd, trail} : std::u32string{fffd, fffd};
    if (lead == 0x88 && trail == 0x62)
        return U"\u00CA\u0304";
    if (lead == 0x88 && trail == 0x64)
        return U"\u00CA\u030C";
    if (lead == 0x88 && trail == 0xA3)
        return U"\u00EA\u0304";
    if (lead == 0x88 && trail == 0xA5)
        return U"\u00EA\u030C";
    char32_t c = fffd;
    if (in(trail, 0x40, 0x7E))
        c = rows[lead - 0x81][trail - 0x40];
    else if (in(trail, 0xA1, 0xFE))
        c = rows[lead - 0x81][trail - 0xA1 + 63];
    if (c == fffd && trail < 0x80)
        return {fffd, trail};  // the ASCII byte is read again
    return {c};
}

std::u32string gbk(const std::vector<std::u32string> &rows, unsigned char lead, unsigned char trail)
{
    auto single = [](unsigned char b) -> std::u32string {
        return b < 0x80 ? std::u32string{b} : b == 0x80 ? U"€" : U"\uFFFD";
    };
    if (!in(lead, 0x81, 0xFE))
        return single(lead) + (in(trail, 0x81, 0xFE) ? U"\uFFFD" : single(trail));
    if (in(trail, 0x30, 0x39))
        return {fffd};  // four bytes cut off by the end
    char32_t c = fffd;
    if (in(trail, 0x40, 0x7E))
        c = rows[lead - 0x81][trail - 0x40];
    else if (in(trail, 0x80, 0xFE))
        c = rows[lead - 0x81][trail - 0x80 + 63];
    if (c == fffd && trail < 0x80)
        return {fffd, trail};
    return {c};
}

struct difference {
    unsigned pair;
    std::u32string got, want;
};

std::vector<difference> differences(const char *charset,
                                    std::u32string (*want)(const std::vector<std::u32string> &,
                                                           unsigned char, unsigned char),
                                    const std::vector<std::u32string> &rows)
{
    std::vector<difference> found;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            std::string page{char(lead), char(trail)};
            std::u32string got = codepoints(decodepage(page, std::string("text/html; charset=") + charset));
            // FE FF and FF FE are UTF-16 byte-order marks, whatever the header.
            bool bom = (lead == 0xFE && trail == 0xFF) || (lead == 0xFF && trail == 0xFE);
            std::u32string expected = bom ? U"" : want(rows, lead, trail);
            if (got != expected)
                found.push_back({lead << 8 | trail, got, expected});
        }
    return found;
}

std::string hex(unsigned pair)
{
    char s[8];
    std::snprintf(s, sizeof s, "%04X", pair);
    return s;
}

// Where the C library has no character that a browser has, the watcher
// shows U+FFFD, stepping on as a browser would; at most `missing` such
// pairs. Elsewhere it may differ only at the pairs `otherwise`.
void compare(const char *charset, const std::vector<difference> &found, size_t missing,
             const std::set<unsigned> &otherwise)
{
    size_t unknown = 0;
    for (const difference &d : found) {
        unsigned char trail = d.pair & 0xFF;
        std::u32string asfffd = trail < 0x80 ? std::u32string{fffd, trail} : std::u32string{fffd};
        if (d.want.size() == 1 && d.want[0] != fffd && d.got == asfffd)
            ++unknown;
        else
            EXPECT_TRUE(otherwise.count(d.pair)) << charset << " " << hex(d.pair) << " decodes as "
                                                 << hex(unsigned(d.got[0])) << " where a browser has "
                                                 << hex(unsigned(d.want[0]));
    }
    EXPECT_LE(unknown, missing) << charset << ": pairs with no character";
    std::cout << charset << ": " << found.size() << " of 32768 pairs decode otherwise than in a browser, "
              << unknown << " of them to U+FFFD\n";
}

TEST(decodetables, big5PairsDecodeAsInABrowser)
{
    // Neither of glibc's tables has the 33 control pictures A3C0-A3E0, six
    // radicals and marks of the C6 row, or 84 pairs of the Hong Kong rows
    // (glibc's BIG5-HKSCS has most of those characters, at another pair):
    // 123 pairs. F9FE is U+2593 in glibc's BIG5
    // table, U+FFED in a browser's.
    compare("big5", differences("big5", big5, table("big5.txt", 157)), 123, {0xF9FE});
}

TEST(decodetables, gbkPairsDecodeAsInABrowser)
{
    // glibc maps A3A0 to a private-use character where a browser has the
    // ideographic space, and six of the FE row to the Extension B characters
    // that gb18030 gave them, where a browser keeps the private-use ones.
    compare("gbk", differences("gbk", gbk, table("gbk.txt", 190)), 0,
            {0xA3A0, 0xFE51, 0xFE52, 0xFE53, 0xFE6C, 0xFE76, 0xFE91});
}

// The bytes a browser's encoder gives each character that the table
// decodes to, as the Encoding Standard builds its encoders from the index:
// the first pair that decodes to it, but for Big5 the last pair of the six
// characters that two pairs decode to, and no Hong Kong pair (leads 81 to
// A0) at all.
std::map<char32_t, std::string> encoder(const std::vector<std::u32string> &rows, bool big5)
{
    std::map<char32_t, std::string> bytes;
    size_t trails = rows[0].size();
    for (size_t l = 0; l < rows.size(); ++l) {
        unsigned lead = unsigned(0x81 + l);
        if (big5 && lead < 0xA1)
            continue;
        for (size_t t = 0; t < trails; ++t) {
            char32_t c = rows[l][t];
            unsigned trail = unsigned(t < 63 ? 0x40 + t : (big5 ? 0xA1 : 0x80) + t - 63);
            bool last = big5 && (c == 0x2550 || c == 0x255E || c == 0x2561 || c == 0x256A ||
                                 c == 0x5341 || c == 0x5345);
            if (c != fffd && (last || !bytes.count(c)))
                bytes[c] = std::string{char(lead), char(trail)};
        }
    }
    return bytes;
}

std::string hexbytes(const std::optional<std::string> &bytes)
{
    if (!bytes)
        return "none";
    std::string out;
    for (unsigned char b : *bytes)
        out += hex(b).substr(2);
    return out;
}

// Every character of the Basic Multilingual Plane past ASCII, and a few
// past it, through the watcher's encoder and the browser's; where they
// differ, the character must be among `otherwise`.
void compareencoder(const char *encoding, std::map<char32_t, std::string> want,
                    const std::set<char32_t> &otherwise)
{
    size_t differing = 0;
    for (char32_t c = 0x80; c <= 0x10FFFF; c = c < 0xFFFF ? c + 1 : c + 0x1001) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::optional<std::string> got = encodechar(c, encoding);
        auto found = want.find(c);
        std::optional<std::string> expected;
        if (found != want.end())
            expected = found->second;
        if (got == expected)
            continue;
        ++differing;
        EXPECT_TRUE(otherwise.count(c)) << encoding << " U+" << hex(unsigned(c)) << " encodes as "
                                        << hexbytes(got) << " where a browser has " << hexbytes(expected);
    }
    std::cout << encoding << ": " << differing << " characters encode otherwise than in a browser\n";
}

TEST(encodetables, gbkEncodesAsInABrowser)
{
    std::map<char32_t, std::string> want = encoder(table("gbk.txt", 190), false);
    want[0x20AC] = "\x80";  // GBK's euro
    want.erase(0xE5E5);      // no bytes, though A3A0 decoded to it once
    compareencoder("GBK", want, {});
}

TEST(encodetables, big5EncodesAsInABrowser)
{
    compareencoder("Big5", encoder(table("big5.txt", 157), true), {});
}

}  // namespace
