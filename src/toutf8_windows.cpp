// Decoding with what Windows provides: each encoding's code page, through
// UTF-16.
#include "toutf8.h"

#include <climits>

#include <windows.h>

#include "utf8.h"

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

std::string utf16toutf8(const std::wstring &wide)
{
    if (wide.empty())
        return "";
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string out(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), size, nullptr,
                            nullptr);
    return out;
}

}  // namespace

std::optional<std::string> toutf8(std::string_view bytes, const std::string &encoding)
{
    if (bytes.size() > INT_MAX / 2)
        return std::nullopt;
    std::wstring wide;
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        bool big = encoding == "UTF-16BE";
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            unsigned char a = bytes[i], b = bytes[i + 1];
            wide += wchar_t(big ? (a << 8 | b) : (b << 8 | a));
        }
        std::string out = utf16toutf8(wide);  // lone surrogates become U+FFFD
        if (bytes.size() % 2)
            out += replacementchar;
        return out;
    }

    unsigned page = codepage(encoding);
    if (page == 0)
        return std::nullopt;
    // Without MB_ERR_INVALID_CHARS, bytes that do not decode come back as
    // U+FFFD (or the code page's own default character).
    int size = MultiByteToWideChar(page, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (size <= 0)
        return bytes.empty() ? std::optional<std::string>("") : std::nullopt;
    wide.resize(size_t(size));
    MultiByteToWideChar(page, 0, bytes.data(), int(bytes.size()), wide.data(), size);
    return utf16toutf8(wide);
}
