#include "itemurl.h"

#include <string>

// ada's C interface, whose header does not say so itself.
extern "C" {
#include <ada_c.h>
}

#include "handles.h"
#include "encodechar.h"

namespace {

using adaurlptr = std::unique_ptr<void, freewith<ada_free>>;

std::string_view view(ada_string s)
{
    return {s.data, s.length};
}

// What the opener may be handed: an address of printable ASCII, as a
// resolved address always is (non-ASCII text percent-encoded, host names in
// their ASCII form).
bool printable(std::string_view address)
{
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

// The next character of well-formed UTF-8 text at i, and i past it; a byte
// that starts no character is taken as it is.
char32_t nextchar(std::string_view s, size_t &i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c < 0xC0 || i + n > s.size()) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
        cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

// The link with the non-ASCII characters of its query encoded in the page's
// encoding and percent-encoded, the URL Standard's "percent-encode after
// encoding": each byte past ASCII as %XX, an ASCII byte of a pair as it is
// (the parser then percent-encodes it where it must), and a character the
// encoding cannot encode as "&#" its number ";", percent-encoded. The query
// runs from the first "?" to the first "#" after it, with no "#" before it.
std::string encodedquery(std::string_view link, const std::string &encoding)
{
    size_t query = link.find('?');
    if (query == link.npos || link.substr(0, query).find('#') != link.npos)
        return std::string(link);
    size_t end = link.find('#', query);
    if (end == link.npos)
        end = link.size();
    std::string out(link.substr(0, query));
    for (size_t i = query; i < end;) {
        if (static_cast<unsigned char>(link[i]) < 0x80) {
            out += link[i++];
            continue;
        }
        char32_t c = nextchar(link, i);
        std::optional<std::string> bytes = encodechar(c, encoding);
        if (!bytes) {
            out += "%26%23" + std::to_string(unsigned(c)) + "%3B";
            continue;
        }
        for (unsigned char b : *bytes) {
            if (b < 0x80) {
                out += char(b);
            } else {
                const char hex[] = "0123456789ABCDEF";
                out += '%';
                out += hex[b >> 4];
                out += hex[b & 0xF];
            }
        }
    }
    out += link.substr(end);
    return out;
}

}  // namespace

// ada parses by the URL Standard, the rules browsers follow: blanks and
// controls around a link and tabs and line breaks inside it dropped,
// backslashes read as slashes in http and https addresses, "http:/a" and
// "http:a" taken relative to a base of the same scheme, hosts lower-cased
// and given in their ASCII form, and whatever may not stand in an address
// percent-encoded.
//
// ada encodes a query in UTF-8 alone. A page in another encoding has the
// non-ASCII characters of its link's query encoded here first, which ada
// then keeps as they are; a UTF-16 page's links are UTF-8, as the standard
// has it.
std::string itemurl(std::string_view base, std::string_view link, std::string_view encoding)
{
    std::optional<std::string> href = resolveurl(base, link);
    if (!href || !(href->rfind("http:", 0) == 0 || href->rfind("https:", 0) == 0))
        return "";
    if (encoding != "UTF-8" && encoding != "UTF-16BE" && encoding != "UTF-16LE" &&
        !encoding.empty()) {
        std::string encoded = encodedquery(link, std::string(encoding));
        if (encoded != link)
            href = resolveurl(base, encoded);
    }
    if (!href || !printable(*href))
        return "";
    return *href;
}

std::optional<std::string> resolveurl(std::string_view base, std::string_view link)
{
    adaurlptr url(ada_parse_with_base(link.data(), link.size(), base.data(), base.size()));
    if (!url || !ada_is_valid(url.get()))
        return std::nullopt;
    return std::string(view(ada_get_href(url.get())));
}
