#include "decodepage.h"

#include <optional>

#include "encodinglabel.h"
#include "markuptext.h"
#include "toutf8.h"
#include "utf8.h"

namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && ishtmlspace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ishtmlspace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view bomof(const std::string &encoding)
{
    if (encoding == "UTF-8")
        return "\xEF\xBB\xBF";
    if (encoding == "UTF-16BE")
        return "\xFE\xFF";
    if (encoding == "UTF-16LE")
        return "\xFF\xFE";
    return "";
}

std::string bomencoding(std::string_view body)
{
    for (const char *encoding : {"UTF-8", "UTF-16BE", "UTF-16LE"})
        if (body.substr(0, bomof(encoding).size()) == bomof(encoding))
            return encoding;
    return "";
}

std::optional<std::string> decodeas(std::string_view body, const std::string &encoding)
{
    if (encoding.empty())
        return std::nullopt;
    std::string_view bom = bomof(encoding);
    if (!bom.empty() && body.substr(0, bom.size()) == bom)
        body.remove_prefix(bom.size());
    if (encoding == "UTF-8")
        return validutf8(body);
    std::optional<std::string> text = toutf8(body, encoding);
    if (text && !wellformed(*text))
        *text = validutf8(*text);
    return text;
}

// One attribute of a tag, as the prescan reads it: names and values lower
// case. Returns false at the end of the tag or of the bytes.
bool nextattribute(std::string_view s, size_t &i, std::string &name, std::string &value)
{
    name.clear();
    value.clear();
    while (i < s.size() && (ishtmlspace(s[i]) || s[i] == '/'))
        ++i;
    if (i >= s.size() || s[i] == '>')
        return false;
    for (;; ++i) {
        if (i >= s.size())
            return false;
        char c = s[i];
        if (c == '=' && !name.empty()) {
            ++i;
            break;
        }
        if (ishtmlspace(c)) {
            while (i < s.size() && ishtmlspace(s[i]))
                ++i;
            if (i >= s.size() || s[i] != '=')
                return i < s.size();
            ++i;
            break;
        }
        if (c == '/' || c == '>')
            return true;
        name += asciilower(c);
    }
    while (i < s.size() && ishtmlspace(s[i]))
        ++i;
    if (i >= s.size())
        return false;
    if (s[i] == '"' || s[i] == '\'') {
        char quote = s[i++];
        for (; i < s.size(); ++i) {
            if (s[i] == quote) {
                ++i;
                return true;
            }
            value += asciilower(s[i]);
        }
        return false;
    }
    if (s[i] == '>')
        return true;
    for (; i < s.size(); ++i) {
        if (ishtmlspace(s[i]) || s[i] == '>')
            return true;
        value += asciilower(s[i]);
    }
    return false;
}

// The charset in a content attribute such as "text/html; charset=gbk".
std::string charsetincontent(std::string_view s)
{
    size_t i = 0;
    for (;;) {
        size_t at = s.find("charset", i);
        if (at == s.npos)
            return "";
        i = at + 7;
        while (i < s.size() && ishtmlspace(s[i]))
            ++i;
        if (i < s.size() && s[i] == '=')
            break;
    }
    ++i;
    while (i < s.size() && ishtmlspace(s[i]))
        ++i;
    if (i >= s.size())
        return "";
    if (s[i] == '"' || s[i] == '\'') {
        size_t end = s.find(s[i], i + 1);
        return end == s.npos ? "" : std::string(s.substr(i + 1, end - i - 1));
    }
    size_t end = i;
    while (end < s.size() && !ishtmlspace(s[end]) && s[end] != ';')
        ++end;
    return std::string(s.substr(i, end - i));
}

// Reads the attributes of one <meta> tag; returns the encoding it names.
std::string metaencoding(std::string_view s, size_t &i)
{
    std::string name, value, charset;
    bool seen[3] = {false, false, false};  // http-equiv, content, charset
    bool gotpragma = false;
    enum { unset, no, yes } needpragma = unset;
    while (nextattribute(s, i, name, value)) {
        if (name == "http-equiv" && !seen[0]) {
            seen[0] = true;
            gotpragma = value == "content-type";
        } else if (name == "content" && !seen[1]) {
            seen[1] = true;
            if (charset.empty()) {
                charset = charsetincontent(value);
                if (!charset.empty())
                    needpragma = yes;
            }
        } else if (name == "charset" && !seen[2]) {
            seen[2] = true;
            charset = value;
            needpragma = no;
        }
    }
    if (needpragma == unset || (needpragma == yes && !gotpragma))
        return "";
    std::string encoding = encodingforlabel(charset);
    if (encoding == "UTF-16BE" || encoding == "UTF-16LE")
        return "UTF-8";  // a page that can say so in ASCII is not UTF-16
    return encoding;
}

// Whether a tag of this name (lower case) leaves the browser's parser in the
// page's head: the elements that belong there, and the start tags of html
// and head themselves. Chromium looks for a late <meta> charset through
// these (its HTMLMetaCharsetParser).
bool keepshead(std::string_view name, bool end)
{
    for (std::string_view inhead : {"meta", "title", "script", "style", "link", "base", "noscript",
                                    "object"})
        if (name == inhead)
            return true;
    return !end && (name == "html" || name == "head");
}

// Where the text of an element whose content is no mark-up ends: at the end
// tag of its name, or at the end of the page. Other elements' content is
// mark-up: returns `from`.
size_t textend(std::string_view s, size_t from, std::string_view name)
{
    bool raw = false;
    for (std::string_view rawtext : {"title", "textarea", "script", "style", "xmp", "iframe",
                                     "noembed", "noframes", "noscript"})
        raw = raw || name == rawtext;
    if (name == "plaintext")
        return s.size();
    if (!raw)
        return from;
    for (size_t i = from; (i = s.find("</", i)) != s.npos; ++i) {
        size_t after = i + 2 + name.size();
        if (nocaseat(s, i + 2, name) &&
            (after >= s.size() || ishtmlspace(s[after]) || s[after] == '/' || s[after] == '>'))
            return i;
    }
    return s.size();
}

// The first meta that names an encoding, met tag by tag as the browser's
// parser meets it, through the first 1024 bytes and then for as long as the
// page is still in its head; "" if there is none by then.
std::string headscan(std::string_view s)
{
    bool inhead = true;
    size_t i = 0;
    while (i < s.size() && (inhead || i < 1024)) {
        if (s.compare(i, 4, "<!--") == 0) {
            size_t end = s.find("-->", i + 2);
            if (end == s.npos)
                return "";
            i = end + 3;
        } else if (s[i] == '<' && i + 1 < s.size() &&
                   (isasciiletter(s[i + 1]) ||
                    (s[i + 1] == '/' && i + 2 < s.size() && isasciiletter(s[i + 2])))) {
            bool end = s[i + 1] == '/';
            i += end ? 2 : 1;
            std::string name;
            while (i < s.size() && !ishtmlspace(s[i]) && s[i] != '/' && s[i] != '>')
                name += asciilower(s[i++]);
            if (!end && name == "meta") {
                std::string encoding = metaencoding(s, i);
                if (!encoding.empty())
                    return encoding;
            } else {
                std::string attribute, value;
                while (nextattribute(s, i, attribute, value)) {
                }
            }
            if (i < s.size() && s[i] == '>')
                ++i;
            inhead = inhead && keepshead(name, end);
            if (!end)
                i = textend(s, i, name);
        } else if (s.compare(i, 2, "<!") == 0 || s.compare(i, 2, "</") == 0 ||
                   s.compare(i, 2, "<?") == 0) {
            size_t end = s.find('>', i);
            if (end == s.npos)
                return "";
            i = end + 1;
        } else {
            ++i;
        }
    }
    return "";
}

}  // namespace

std::string charsetparam(std::string_view contenttype)
{
    size_t semicolon = contenttype.find(';');
    while (semicolon != contenttype.npos) {
        contenttype.remove_prefix(semicolon + 1);
        semicolon = contenttype.find(';');
        std::string_view param = trim(contenttype.substr(0, semicolon));
        size_t eq = param.find('=');
        if (eq == param.npos)
            continue;
        std::string_view key = trim(param.substr(0, eq));
        if (key.size() != 7 || !nocaseat(key, 0, "charset"))
            continue;
        std::string_view value = trim(param.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = trim(value.substr(1, value.size() - 2));
        return std::string(value);
    }
    return "";
}

std::string metacharset(std::string_view page)
{
    return headscan(page);
}

decodedpage decodebody(std::string_view body, std::string_view contenttype)
{
    for (const std::string &encoding :
         {bomencoding(body), encodingforlabel(charsetparam(contenttype))})
        if (auto text = decodeas(body, encoding))
            return {std::move(*text), encoding};
    // A page that names its encoding only in a <meta>: the browser reads it
    // again in that encoding when its parser meets the meta late.
    std::string encoding = metacharset(body);
    if (auto text = decodeas(body, encoding))
        return {std::move(*text), encoding};
    return {validutf8(body), "UTF-8"};
}

std::string decodepage(std::string_view body, std::string_view contenttype)
{
    return decodebody(body, contenttype).text;
}
