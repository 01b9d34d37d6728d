// Decoding with what Windows provides: each encoding's code page, through
// UTF-16.
#include "toutf8.h"

#include <climits>

#include <windows.h>

#include "badsequence.h"
#include "widetext.h"

namespace {

unsigned codepage(const std::string &encoding)
{
    static const struct {
        const char *name;
        unsigned codepage;
    } pages[] = {
        {"IBM866", 866},          {"ISO-8859-2", 28592},    {"ISO-8859-3", 28593},
        {"ISO-8859-4", 28594},    {"ISO-8859-5", 28595},    {"ISO-8859-6", 28596},
        {"ISO-8859-7", 28597},    {"ISO-8859-8", 28598},    {"ISO-8859-8-I", 38598},
        {"ISO-8859-13", 28603},   {"ISO-8859-15", 28605},   {"KOI8-R", 20866},
        {"KOI8-U", 21866},        {"macintosh", 10000},     {"windows-874", 874},
        {"windows-1250", 1250},   {"windows-1251", 1251},   {"windows-1252", 1252},
        {"windows-1253", 1253},   {"windows-1254", 1254},   {"windows-1255", 1255},
        {"windows-1256", 1256},   {"windows-1257", 1257},   {"windows-1258", 1258},
        {"x-mac-cyrillic", 10017}, {"Big5", 950},           {"EUC-JP", 20932},
        {"ISO-2022-JP", 50220},   {"Shift_JIS", 932},       {"EUC-KR", 949},
        {"gb18030", 54936},
        {"GBK", 54936},  // the GB18030 code page decodes all that GBK labels name
    };
    for (const auto &p : pages)
        if (encoding == p.name)
            return p.codepage;
    return 0;
}

// Code pages whose conversion takes no flags: it cannot report bytes that
// do not decode, and leaves its own stand-in for them.
bool takesnoflags(unsigned page)
{
    return (page >= 50220 && page <= 50229) || (page >= 57002 && page <= 57011) ||
           page == 65000 || page == 42;
}

// Big5 and GBK sequence by sequence, as a browser steps over those that do
// not decode (see badsequence.h).
std::wstring decodeshaped(unsigned page, std::string_view bytes, size_t (*sequence)(std::string_view),
                          badsequence (*bad)(std::string_view))
{
    std::wstring wide;
    wide.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        std::string_view rest = bytes.substr(i);
        size_t length = sequence(rest);
        wchar_t one[4];
        int got = length == 0 ? 0
                              : MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, rest.data(),
                                                    int(length), one, 4);
        if (got > 0) {
            wide.append(one, size_t(got));
            i += length;
        } else {
            badsequence b = bad(rest);
            wide += towide(b.shown);
            i += b.length;
        }
    }
    return wide;
}

// The bytes decoded sequence by sequence: at each place the shortest run
// that decodes, or U+FFFD for a byte that starts no such run (the next byte
// is tried afresh), as the iconv build does.
std::wstring decodeeach(unsigned page, std::string_view bytes)
{
    std::wstring wide;
    wide.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        wchar_t one[4];
        int got = 0;
        size_t len = 1;
        for (; len <= 4 && i + len <= bytes.size(); ++len) {
            got = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data() + i, int(len), one, 4);
            if (got > 0)
                break;
        }
        if (got > 0) {
            wide.append(one, size_t(got));
            i += len;
        } else {
            wide += L'\xFFFD';
            ++i;
        }
    }
    return wide;
}

std::wstring decode(unsigned page, std::string_view bytes)
{
    // Code page 950 decodes the bytes 0x80 and 0xFF, which no Big5 page
    // means as text: it is read pair by pair.
    if (page == 950)
        return decodeshaped(page, bytes, big5sequence, badbig5);
    DWORD flags = takesnoflags(page) ? 0 : MB_ERR_INVALID_CHARS;
    int size = MultiByteToWideChar(page, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    if (size <= 0 && (page == 936 || page == 54936))
        return decodeshaped(page, bytes, gbksequence, badgbk);  // some bytes do not decode
    if (size <= 0)
        return decodeeach(page, bytes);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(page, flags, bytes.data(), int(bytes.size()), wide.data(), size);
    return wide;
}

std::wstring fromutf16(std::string_view bytes, bool bigendian)
{
    std::wstring wide;
    wide.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned char a = bytes[i], b = bytes[i + 1];
        wide += wchar_t(bigendian ? (a << 8 | b) : (b << 8 | a));
    }
    if (bytes.size() % 2)
        wide += L'\xFFFD';  // half a code unit at the end
    return wide;  // lone surrogates become U+FFFD on the way to UTF-8
}

}  // namespace

std::optional<std::string> toutf8(std::string_view bytes, const std::string &encoding)
{
    if (bytes.size() > INT_MAX / 2)
        return std::nullopt;
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE")
        return fromwide(fromutf16(bytes, encoding == "UTF-16BE"));

    unsigned page = codepage(encoding);
    // Where the system has no GB18030 code page (wine has none), the GBK one
    // still reads all but GB18030's four-byte sequences.
    if (page == 54936 && !IsValidCodePage(page))
        page = 936;
    if (page == 0 || !IsValidCodePage(page))
        return std::nullopt;
    return fromwide(decode(page, bytes));
}

std::optional<std::string> platformencode(char32_t c, const std::string &encoding)
{
    unsigned page = codepage(encoding);
    if (page == 54936 && !IsValidCodePage(page))
        page = 936;
    if (page == 0 || !IsValidCodePage(page))
        return std::nullopt;
    std::wstring wide;
    if (c >= 0x10000) {
        wide += wchar_t(0xD800 + ((c - 0x10000) >> 10));
        wide += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        wide += wchar_t(c);
    }
    // No best fit, where the code page takes the flag: a character it lacks
    // gives its default character, which the caller's check against the
    // decoder refuses.
    bool plain = takesnoflags(page) || page == 54936;
    DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL useddefault = FALSE;
    char bytes[16];
    int got = WideCharToMultiByte(page, flags, wide.data(), int(wide.size()), bytes, sizeof bytes,
                                  nullptr, plain ? nullptr : &useddefault);
    if (got <= 0 || useddefault)
        return std::nullopt;
    return std::string(bytes, size_t(got));
}
