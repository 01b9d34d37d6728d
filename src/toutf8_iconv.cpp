// Decoding with iconv, as the C library provides it, corrected where a
// browser reads Big5 and GBK otherwise: how a sequence that does not decode
// is stepped over (and a lone UTF-16 surrogate), Big5's Hong Kong
// characters, and GBK's byte 0x80. And encoding one character, for the
// query of a link, corrected the same way.
#include "toutf8.h"

#include <cerrno>
#include <memory>
#include <type_traits>

#include <iconv.h>

#include "badsequence.h"
#include "utf8.h"

namespace {

struct iconvcloser {
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using iconvptr = std::unique_ptr<std::remove_pointer_t<iconv_t>, iconvcloser>;

iconvptr openiconv(const char *from, const char *to = "UTF-8")
{
    iconv_t opened = iconv_open(to, from);
    return iconvptr(opened == reinterpret_cast<iconv_t>(-1) ? nullptr : opened);
}

// iconv's names where they differ from the WHATWG ones, or where the WHATWG
// encoding is a superset of what iconv calls by the same name.
const char *iconvname(const std::string &encoding)
{
    static const struct {
        const char *whatwg, *iconv;
    } renames[] = {
        {"GBK", "GB18030"},  // the WHATWG GBK decoder is the gb18030 one
        {"Shift_JIS", "WINDOWS-31J"},
        {"EUC-KR", "CP949"},
        {"ISO-8859-8-I", "ISO-8859-8"},
        {"x-mac-cyrillic", "MAC-CYRILLIC"},
    };
    for (const auto &r : renames)
        if (encoding == r.whatwg)
            return r.iconv;
    return encoding.c_str();
}

// GBK and gb18030: what a browser makes of a sequence where iconv stops.
size_t gbkinvalid(std::string_view rest, bool, std::string &out)
{
    badsequence bad = badgbk(rest);
    out += bad.shown;
    return bad.length;
}

// Anything else that iconv cannot decode: U+FFFD for its first byte, or for
// all that is left when it is cut off by the end.
size_t oneinvalid(std::string_view rest, bool cutoff, std::string &out)
{
    out += replacementchar;
    return cutoff ? rest.size() : 1;
}

// UTF-16: a code unit that does not decode (a lone surrogate) is one U+FFFD
// for its two bytes, and what follows is read from the next unit, as a
// browser reads it; a unit cut off by the end is one U+FFFD. glibc's iconv
// stops at the unit, and stepping over one byte would read the rest of the
// page a byte off.
size_t utf16invalid(std::string_view rest, bool cutoff, std::string &out)
{
    out += replacementchar;
    return cutoff || rest.size() < 2 ? rest.size() : 2;
}

// The bytes decoded by iconv, with `invalid` deciding at each place where
// iconv stops: at a sequence it cannot decode, or one cut off by the end.
std::string convert(iconv_t cd, std::string_view bytes,
                    size_t (*invalid)(std::string_view, bool, std::string &))
{
    std::string out(bytes.size() + bytes.size() / 2 + 16, '\0');
    char *in = const_cast<char *>(bytes.data());
    size_t inleft = bytes.size();
    size_t used = 0;
    while (inleft > 0) {
        char *to = out.data() + used;
        size_t toleft = out.size() - used;
        size_t rc = iconv(cd, &in, &inleft, &to, &toleft);
        used = to - out.data();
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || out.size() - used < 8) {
            out.resize(out.size() * 2);
            continue;
        }
        // Room for what stands in for the sequence (U+FFFD or €) was made above.
        std::string stand;
        size_t taken = invalid({in, inleft}, errno == EINVAL, stand);
        in += taken;
        inleft -= taken;
        out.replace(used, stand.size(), stand);
        used += stand.size();
    }
    out.resize(used);
    return out;
}

// One Big5 pair through iconv: appended and true if it decodes, to a
// character that is not a private-use stand-in.
bool decodepair(iconv_t cd, std::string_view pair, std::string &out, bool rejectprivate)
{
    char buffer[16];
    char *in = const_cast<char *>(pair.data()), *to = buffer;
    size_t inleft = pair.size(), toleft = sizeof buffer;
    if (iconv(cd, &in, &inleft, &to, &toleft) == static_cast<size_t>(-1) || inleft != 0)
        return false;
    std::string_view got(buffer, size_t(to - buffer));
    // U+E000 to U+F8FF: EE xx xx, or EF 80..A3 xx
    bool privateuse = got.size() == 3 && (got[0] == '\xEE' ||
                                          (got[0] == '\xEF' && static_cast<unsigned char>(got[1]) <= 0xA3));
    if (rejectprivate && privateuse)
        return false;
    out += got;
    return true;
}

// Big5 as a browser reads it: pair by pair with glibc's BIG5 table, which
// has the marks of every Big5 page (／ A1FE, ￣ A1C3, ‧ A145) as a browser
// reads them; where it has no character, or only a private-use stand-in,
// the Hong Kong table (BIG5-HKSCS). A pair that neither decodes is one
// U+FFFD, and an ASCII byte in it is read again as text, so that the rest
// of the page stays in step.
std::optional<std::string> big5toutf8(std::string_view bytes)
{
    iconvptr big5 = openiconv("BIG5"), hkscs = openiconv("BIG5-HKSCS");
    if (!big5 || !hkscs)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2 + 16);
    for (size_t i = 0; i < bytes.size();) {
        std::string_view rest = bytes.substr(i);
        size_t length = big5sequence(rest);
        if (length == 1) {
            out += bytes[i++];
            continue;
        }
        if (length == 2 && (decodepair(big5.get(), rest.substr(0, 2), out, true) ||
                            decodepair(hkscs.get(), rest.substr(0, 2), out, false))) {
            i += 2;
            continue;
        }
        badsequence bad = badbig5(rest);
        out += bad.shown;
        i += bad.length;
    }
    return out;
}

}  // namespace

std::optional<std::string> toutf8(std::string_view bytes, const std::string &encoding)
{
    if (encoding == "Big5")
        return big5toutf8(bytes);
    iconvptr cd = openiconv(iconvname(encoding));
    if (!cd)
        return std::nullopt;
    if (encoding == "GBK" || encoding == "gb18030")
        return convert(cd.get(), bytes, gbkinvalid);
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE")
        return convert(cd.get(), bytes, utf16invalid);
    return convert(cd.get(), bytes, oneinvalid);
}

namespace {

// The character through iconv into `to`; nothing if iconv cannot encode it.
std::optional<std::string> iconvencode(char32_t c, const char *to)
{
    iconvptr cd = openiconv("UTF-8", to);
    if (!cd)
        return std::nullopt;
    std::string in = utf8of(c);
    char buffer[16];
    char *from = in.data(), *into = buffer;
    size_t inleft = in.size(), outleft = sizeof buffer;
    if (iconv(cd.get(), &from, &inleft, &into, &outleft) == static_cast<size_t>(-1) || inleft != 0)
        return std::nullopt;
    // and whatever a stateful encoding needs to end in its first state
    if (iconv(cd.get(), nullptr, nullptr, &into, &outleft) == static_cast<size_t>(-1))
        return std::nullopt;
    return std::string(buffer, size_t(into - buffer));
}

}  // namespace

std::optional<std::string> platformencode(char32_t c, const std::string &encoding)
{
    if (encoding == "Big5") {
        // glibc's BIG5 lacks some pairs that a browser encodes, which its
        // BIG5-HKSCS has (the Hong Kong pairs among them are refused later)
        std::optional<std::string> bytes = iconvencode(c, "BIG5");
        return bytes ? bytes : iconvencode(c, "BIG5-HKSCS");
    }
    return iconvencode(c, encoding == "GBK" ? "GB18030" : iconvname(encoding));
}
