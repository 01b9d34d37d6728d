#include "itemurl.h"

#include <string>

// ada's C interface, whose header does not say so itself.
extern "C" {
#include <ada_c.h>
}

#include "handles.h"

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

}  // namespace

// ada parses by the URL Standard, the rules browsers follow: blanks and
// controls around a link and tabs and line breaks inside it dropped,
// backslashes read as slashes in http and https addresses, "http:/a" and
// "http:a" taken relative to a base of the same scheme, hosts lower-cased
// and given in their ASCII form, and whatever may not stand in an address
// percent-encoded.
std::string itemurl(std::string_view base, std::string_view link)
{
    std::optional<std::string> href = resolveurl(base, link);
    if (!href || !(href->rfind("http:", 0) == 0 || href->rfind("https:", 0) == 0) ||
        !printable(*href))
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
