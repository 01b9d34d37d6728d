// A browser's encoder, made of the platform's converter (iconv; Windows'
// code pages) and checked against the platform's decoder, which reads as a
// browser reads. Where the two differ from the WHATWG Encoding Standard's
// tables, the few characters are set right here
// (tests/decodetables_test.cpp compares every character with the tables).
#include "encodechar.h"

#include "toutf8.h"
#include "utf8.h"

namespace {

std::string pair(unsigned bytes)
{
    return std::string{char(bytes >> 8), char(bytes & 0xFF)};
}

// Big5 characters that the converters encode otherwise than a browser, or
// not at all: the six that two pairs decode to, which a browser encodes as
// the last, the ones of the C6 and FB to FE rows that glibc has elsewhere or
// not at all, and F9FE, which a browser decodes as U+FFED. 0 for none.
struct big5fix {
    char32_t c;
    unsigned bytes;
};
constexpr big5fix big5fixes[] = {
    {0x2550, 0xF9F9}, {0x255E, 0xF9E9}, {0x2561, 0xF9EB}, {0x256A, 0xF9EA},
    {0x5341, 0xA451}, {0x5345, 0xA4CA}, {0x4EDD, 0xC6DF}, {0x5EF4, 0xC6CF},
    {0x65E0, 0xC6D3}, {0x7676, 0xC6D5}, {0x96B6, 0xC6D7}, {0x5605, 0xFB48},
    {0x5ED0, 0xFBF9}, {0x60A4, 0xFC6C}, {0x732A, 0xFE52}, {0xFFED, 0xF9FE},
    {0x2593, 0},
};

// The private-use characters that a browser's GBK keeps at six pairs of the
// FE row, where the C library's gb18030 has Extension B characters.
constexpr big5fix gbkfixes[] = {
    {0xE816, 0xFE51}, {0xE817, 0xFE52}, {0xE818, 0xFE53},
    {0xE831, 0xFE6C}, {0xE83B, 0xFE76}, {0xE855, 0xFE91},
};

// gb18030's four bytes for a character past the Basic Multilingual Plane,
// by the standard's arithmetic.
std::string fourbytes(char32_t c)
{
    unsigned pointer = unsigned(c - 0x10000) + 189000;
    std::string out(4, '\0');
    out[3] = char(0x30 + pointer % 10);
    pointer /= 10;
    out[2] = char(0x81 + pointer % 126);
    pointer /= 126;
    out[1] = char(0x30 + pointer % 10);
    out[0] = char(0x81 + pointer / 10);
    return out;
}

}  // namespace

std::optional<std::string> encodechar(char32_t c, const std::string &encoding)
{
    if (c < 0x80)
        return std::string(1, char(c));
    bool gbk = encoding == "GBK", gb18030 = encoding == "gb18030", big5 = encoding == "Big5";
    if (gbk || gb18030) {
        if (c == 0xE5E5)
            return std::nullopt;
        if (c == 0x20AC && gbk)
            return std::string("\x80");
        if (c >= 0x10000)
            return gbk ? std::nullopt : std::optional<std::string>(fourbytes(c));
        for (const big5fix &f : gbkfixes)
            if (f.c == c)
                return pair(f.bytes);
    }
    if (big5) {
        if (c >= 0x2400 && c <= 0x2421 && c != 0x2420)  // the control pictures, A3C0 to A3E0
            return pair(c == 0x2421 ? 0xA3E0 : 0xA3C0 + unsigned(c - 0x2400));
        for (const big5fix &f : big5fixes)
            if (f.c == c)
                return f.bytes ? std::optional<std::string>(pair(f.bytes)) : std::nullopt;
    }
    std::optional<std::string> bytes = platformencode(c, encoding);
    if (!bytes || bytes->empty())
        return std::nullopt;
    if (gbk && bytes->size() != 2)
        return std::nullopt;  // GBK has no four-byte sequences
    if (big5 && (bytes->size() != 2 || static_cast<unsigned char>((*bytes)[0]) < 0xA1))
        return std::nullopt;  // a browser encodes no Hong Kong pair
    // Bytes the browser would read back as another character (a converter's
    // best fit, glibc's private-use stand-ins) are no encoding of it.
    std::optional<std::string> back = toutf8(*bytes, encoding);
    if (!back || *back != utf8of(c))
        return std::nullopt;
    return bytes;
}
