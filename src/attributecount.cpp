#include "attributecount.h"

#include <string>
#include <unordered_set>

#include "markuptext.h"

namespace {

// Reads the attributes of a start tag from s[i], just past its name, to its
// end; returns how many different names they have (a name written again, in
// any case, is dropped), counting no further than `most`.
size_t attributes(std::string_view s, size_t &i, size_t most, std::unordered_set<std::string> &names)
{
    names.clear();
    for (;;) {
        while (i < s.size() && (ishtmlspace(s[i]) || s[i] == '/'))
            ++i;
        if (i >= s.size() || s[i] == '>')
            return names.size();
        size_t name = i++;  // the name's first character may be anything, '=' too
        while (i < s.size() && !ishtmlspace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=')
            ++i;
        if (names.size() <= most) {
            std::string lower(s.substr(name, i - name));
            for (char &c : lower)
                c = asciilower(c);
            names.insert(std::move(lower));
        }
        while (i < s.size() && ishtmlspace(s[i]))
            ++i;
        if (i >= s.size() || s[i] != '=')
            continue;
        ++i;
        while (i < s.size() && ishtmlspace(s[i]))
            ++i;
        if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
            size_t end = s.find(s[i], i + 1);
            i = end == s.npos ? s.size() : end + 1;
        } else {
            while (i < s.size() && !ishtmlspace(s[i]) && s[i] != '>')
                ++i;
        }
    }
}

// Past the text of a script or style element, to its end tag.
void skiptext(std::string_view s, size_t &i, std::string_view name)
{
    for (i = s.find("</", i); i != s.npos; i = s.find("</", i + 2))
        if (nocaseat(s, i + 2, name))
            return;
    i = s.size();
}

}  // namespace

std::size_t mostattributes(std::string_view s, std::size_t bound)
{
    size_t most = 0;
    std::unordered_set<std::string> names;
    for (size_t i = s.find('<'); i != s.npos && i < s.size(); i = s.find('<', i)) {
        ++i;
        if (s.compare(i, 3, "!--") == 0) {
            size_t end = s.find("-->", i + 3);
            i = end == s.npos ? s.size() : end + 3;
            continue;
        }
        if (i >= s.size() || !isasciiletter(s[i]))
            continue;
        size_t name = i;
        while (i < s.size() && !ishtmlspace(s[i]) && s[i] != '/' && s[i] != '>')
            ++i;
        std::string_view rawtext;
        for (std::string_view raw : {"script", "style"})
            if (i - name == raw.size() && nocaseat(s, name, raw))
                rawtext = raw;
        size_t count = attributes(s, i, bound, names);
        if (count > most)
            most = count;
        if (!rawtext.empty())
            skiptext(s, i, rawtext);
    }
    return most;
}
