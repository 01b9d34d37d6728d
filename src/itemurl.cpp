#include "itemurl.h"

#include "handles.h"

namespace {

// What a browser does to an href before it parses it: drop leading and
// trailing blanks and controls and every tab and line break, and
// percent-encode what may not stand in an address as it is.
std::string cleanlink(std::string_view link)
{
    auto droppable = [](unsigned char c) { return c <= 0x20; };
    while (!link.empty() && droppable(link.front()))
        link.remove_prefix(1);
    while (!link.empty() && droppable(link.back()))
        link.remove_suffix(1);

    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : link) {
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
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
    return resolved.get();
}
