#include "itemurl.h"

#include "handles.h"

namespace {

// Percent-encodes what may not stand in an address as it is: blanks,
// controls, non-ASCII bytes and a few marks.
std::string escaped(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`' ||
            c == '{' || c == '}') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

// What a browser does to an href before it parses it: drop leading and
// trailing blanks and controls and every tab and line break, and
// percent-encode the rest.
std::string cleanlink(std::string_view link)
{
    auto droppable = [](unsigned char c) { return c <= 0x20; };
    while (!link.empty() && droppable(link.front()))
        link.remove_prefix(1);
    while (!link.empty() && droppable(link.back()))
        link.remove_suffix(1);

    std::string kept;
    for (char c : link)
        if (c != '\t' && c != '\n' && c != '\r')
            kept += c;
    return escaped(kept);
}

}  // namespace

std::string itemurl(std::string_view root, std::string_view link)
{
    curlurlptr url(curl_url());
    if (!url)
        return "";
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(root).c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, cleanlink(link).c_str(), 0) != CURLUE_OK)
        return "";

    char *part = nullptr;
    if (curl_url_get(url.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK)
        return "";
    curlstrptr scheme(part);
    if (std::string_view(scheme.get()) != "http" && std::string_view(scheme.get()) != "https")
        return "";
    if (curl_url_get(url.get(), CURLUPART_URL, &part, 0) != CURLUE_OK)
        return "";
    curlstrptr resolved(part);
    // libcurl hands the host name back percent-decoded, raw bytes and all;
    // a browser decodes it again, so encoding it keeps the same address for
    // the browser and plain ASCII for the opener.
    return escaped(resolved.get());
}
