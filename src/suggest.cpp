#include "suggest.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "announcenew.h"
#include "config.h"
#include "console.h"
#include "itemurl.h"
#include "markuptext.h"
#include "layout.h"
#include "pathstages.h"
#include "readnews.h"
#include "terminaltext.h"

namespace {

using nodes = std::vector<xmlNode *>;

constexpr std::size_t npos = std::string::npos;


std::string nameof(const xmlNode *node) { return reinterpret_cast<const char *>(node->name); }

bool iselement(const xmlNode *node) { return node && node->type == XML_ELEMENT_NODE; }

std::optional<std::string> attribute(const xmlNode *node, const char *name)
{
    for (const xmlAttr *a = node->properties; a; a = a->next)
        if (xmlStrEqual(a->name, reinterpret_cast<const xmlChar *>(name))) {
            std::string value;
            for (const xmlNode *t = a->children; t; t = t->next)
                if (t->content)
                    value += reinterpret_cast<const char *>(t->content);
            return value;
        }
    return std::nullopt;
}

void appendtext(const xmlNode *node, std::string &out)
{
    for (const xmlNode *c = node->children; c; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            out += reinterpret_cast<const char *>(c->content);
        else if (iselement(c))
            appendtext(c, out);
    }
}

// XPath's normalize-space().
std::string normalized(std::string_view text)
{
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (isxpathspace(c)) {
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

std::string textof(const xmlNode *node)
{
    std::string text;
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        text = node->content ? reinterpret_cast<const char *>(node->content) : "";
    else
        appendtext(node, text);
    return normalized(text);
}

std::size_t characters(std::string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A name or class that a suggested expression may quote: letters, digits
// and - _ : . only, so that it needs no escaping in XPath or the shell.
bool plainname(std::string_view value)
{
    if (value.empty() || value.size() > 64)
        return false;
    for (char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == ':' || c == '.'))
            return false;
    return true;
}

std::vector<std::string> classwords(const xmlNode *node)
{
    std::vector<std::string> words;
    std::string all = normalized(attribute(node, "class").value_or(""));
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find(' ', at);
        if (end == npos)
            end = all.size();
        words.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The one class of an element, if it has one plain one, written alone.
std::optional<std::string> oneclass(const xmlNode *node)
{
    std::optional<std::string> cls = attribute(node, "class");
    return cls && plainname(*cls) ? cls : std::nullopt;
}

// Dates: 2026-12-15, 2026/12/15, 2026.12.15, 2026年12月15日, 12-15, 12/15,
// 12月15日. Where the first one in `text` starts and its length.
struct span {
    std::size_t at = npos, size = 0;
};

bool digit(char c) { return c >= '0' && c <= '9'; }

span datein(std::string_view t)
{
    const std::string_view year = "年", month = "月", day = "日";
    auto number = [&](std::size_t &i, std::size_t most) {
        std::size_t from = i;
        int value = 0;
        while (i < t.size() && digit(t[i]) && i - from < most + 1)
            value = value * 10 + (t[i++] - '0');
        return i - from > most || i == from ? -1 : value;
    };
    auto take = [&](std::size_t &i, std::string_view s) {
        if (t.substr(i, s.size()) != s)
            return false;
        i += s.size();
        return true;
    };
    for (std::size_t at = 0; at < t.size(); ++at) {
        if (!digit(t[at]) || (at > 0 && digit(t[at - 1])))
            continue;
        std::size_t i = at;
        int first = number(i, 4);
        std::size_t firstsize = i - at;
        std::size_t afterfirst = i;
        // A year, then a month and a day.
        if (firstsize == 4 && first >= 1990 && first <= 2099) {
            for (char sep : {'-', '/', '.'}) {
                std::size_t j = afterfirst;
                if (j < t.size() && t[j] == sep) {
                    ++j;
                    int m = number(j, 2);
                    if (m >= 1 && m <= 12 && j < t.size() && t[j] == sep) {
                        ++j;
                        int d = number(j, 2);
                        if (d >= 1 && d <= 31 && (j == t.size() || !digit(t[j])))
                            return {at, j - at};
                    }
                }
            }
            std::size_t j = afterfirst;
            if (take(j, year)) {
                int m = number(j, 2);
                if (m >= 1 && m <= 12 && take(j, month)) {
                    int d = number(j, 2);
                    if (d >= 1 && d <= 31 && take(j, day))
                        return {at, j - at};
                }
            }
        }
        // A month and a day.
        if ((firstsize == 1 || firstsize == 2) && first >= 1 && first <= 12 &&
            (at == 0 || (t[at - 1] != '-' && t[at - 1] != '/' && t[at - 1] != '.'))) {
            std::size_t j = afterfirst;
            bool chinese = take(j, month);
            if (chinese || (j < t.size() && (t[j] == '-' || t[j] == '/') && ++j)) {
                int d = number(j, 2);
                if (d >= 1 && d <= 31 && (!chinese || take(j, day)) &&
                    (j == t.size() || (!digit(t[j]) && t[j] != '-' && t[j] != '/')))
                    return {at, j - at};
            }
        }
    }
    return {};
}

// A text that is a date, perhaps with a word or brackets around it, and not
// a title that names one.
bool datelike(std::string_view text)
{
    span d = datein(text);
    return d.at != npos && characters(text) <= characters(text.substr(d.at, d.size)) + 12;
}

// The links of an element with an href, in page order.
void linksin(xmlNode *node, nodes &links)
{
    for (xmlNode *c = node->children; c; c = c->next) {
        if (!iselement(c))
            continue;
        if (nameof(c) == "a" && attribute(c, "href"))
            links.push_back(c);
        else
            linksin(c, links);
    }
}

// The step from an element's parent to it: its name, told from siblings of
// the same name by its one class or, failing that, its position.
std::string stepto(const xmlNode *element)
{
    std::string name = nameof(element);
    std::optional<std::string> cls = oneclass(element);
    int same = 0, index = 0;
    bool classunique = bool(cls);
    for (const xmlNode *s = element->parent->children; s; s = s->next) {
        if (!iselement(s) || nameof(s) != name)
            continue;
        ++same;
        if (s == element)
            index = same;
        else if (cls && oneclass(s) == cls)
            classunique = false;
    }
    if (same == 1)
        return name;
    if (classunique)
        return name + "[@class=\"" + *cls + "\"]";
    return name + "[" + std::to_string(index) + "]";
}

// The path from `from` down to `to`, an element inside it ("." for itself).
std::string pathto(const xmlNode *from, const xmlNode *to)
{
    std::string path;
    for (; to && to != from; to = to->parent)
        path = stepto(to) + (path.empty() ? "" : "/" + path);
    return path.empty() ? "." : path;
}

// Where an item's date is, as a path from the item: the element that holds
// nothing but it, or the text among its element's texts.
std::string pathtodate(const xmlNode *item, const xmlNode *text)
{
    const xmlNode *element = text->parent;
    std::string path = element == item ? "" : pathto(item, element);
    if (element != item && textof(element) == textof(text))
        return path;
    int index = 0, count = 0;
    for (const xmlNode *c = element->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE && !textof(c).empty()) {
            ++count;
            if (c == text)
                index = count;
        }
    std::string step = "text()[normalize-space()][" + (index == count ? std::string("last()")
                                                                       : std::to_string(index)) + "]";
    return path.empty() ? step : path + "/" + step;
}

// The first date-like text inside `node` and outside `except`.
const xmlNode *datetext(const xmlNode *node, const xmlNode *except)
{
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (c == except)
            continue;
        if (c->type == XML_TEXT_NODE && datelike(textof(c)))
            return c;
        if (iselement(c))
            if (const xmlNode *found = datetext(c, except))
                return found;
    }
    return nullptr;
}

// The date expression for a date at `path`, whose text is `text`: its text,
// or the text between the brackets around it.
std::string dateexpression(const std::string &path, const std::string &text)
{
    span d = datein(text);
    static const std::pair<const char *, const char *> brackets[] = {
        {"[", "]"}, {"(", ")"}, {"（", "）"}, {"【", "】"}, {"〔", "〕"}};
    for (const auto &[open, close] : brackets) {
        std::string_view o = open, c = close;
        std::string_view t = text;
        if (t.size() > o.size() + c.size() && t.substr(0, o.size()) == o &&
            t.substr(t.size() - c.size()) == c && d.at != npos && d.at >= o.size() &&
            d.at + d.size + c.size() <= t.size())
            return "normalize-space(substring-before(substring-after(" + path + ", \"" + open + "\"), \"" +
                   close + "\"))";
    }
    return "normalize-space(" + path + ")";
}

// The page's tree, with how often each id and class word occurs in it.
struct pagefacts {
    newslist tree;
    std::map<std::string, int> ids, classes;
};

void countnames(xmlNode *node, pagefacts &facts)
{
    for (xmlNode *c = node->children; c; c = c->next) {
        if (!iselement(c))
            continue;
        if (std::optional<std::string> id = attribute(c, "id"))
            ++facts.ids[*id];
        for (const std::string &w : classwords(c))
            ++facts.classes[w];
        countnames(c, facts);
    }
}

// Sibling elements of one shape: name and the way down to the first link,
// under one parent. (Not the class: lists mark items "odd" and "even",
// "first" or "new".)
struct group {
    xmlNode *parent;
    nodes members;
    double rough = 0;  // a first score, from the page alone
};

// The first link with an href inside an element.
const xmlNode *firstlink(const xmlNode *node)
{
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (!iselement(c))
            continue;
        if (nameof(c) == "a" && attribute(c, "href"))
            return c;
        if (const xmlNode *found = firstlink(c))
            return found;
    }
    return nullptr;
}

std::string shapeof(xmlNode *element)
{
    const xmlNode *link = firstlink(element);
    if (!link)
        return "";
    std::string shape = nameof(element) + "|";
    for (const xmlNode *n = link; n != element; n = n->parent)
        shape += nameof(n) + "<";
    return shape;
}

void findgroups(xmlNode *node, std::vector<group> &groups)
{
    std::map<std::string, std::size_t> byshape;
    std::vector<group> here;
    for (xmlNode *c = node->children; c; c = c->next) {
        if (!iselement(c))
            continue;
        findgroups(c, groups);
        std::string shape = shapeof(c);
        if (shape.empty())
            continue;
        auto [at, added] = byshape.emplace(shape, here.size());
        if (added)
            here.push_back({node, {}, 0});
        here[at->second].members.push_back(c);
    }
    for (group &g : here)
        if (g.members.size() >= fewestlistitems)
            groups.push_back(std::move(g));
}

// The link of an item that gives its title: the one with the longest text
// or title.
xmlNode *titlelink(xmlNode *item)
{
    nodes links;
    linksin(item, links);
    xmlNode *best = nullptr;
    std::size_t longest = 0;
    for (xmlNode *a : links) {
        std::size_t size = std::max(characters(textof(a)), characters(normalized(attribute(a, "title").value_or(""))));
        if (!best || size > longest) {
            best = a;
            longest = size;
        }
    }
    return best;
}

// Lists of navigation, by the names around them.
bool navigation(const xmlNode *node)
{
    for (; iselement(node); node = node->parent) {
        std::string name = nameof(node);
        if (name == "nav" || name == "header" || name == "footer")
            return true;
        std::string words = attribute(node, "id").value_or("") + " " + attribute(node, "class").value_or("");
        std::transform(words.begin(), words.end(), words.begin(), asciilower);
        for (const char *w : {"nav", "menu", "foot", "header", "breadcrumb", "links"})
            if (words.find(w) != npos)
                return true;
    }
    return false;
}

// The date of a dt in the dd right after it, if that holds one.
const xmlNode *dddate(const xmlNode *dt)
{
    if (nameof(dt) != "dt")
        return nullptr;
    const xmlNode *next = dt->next;
    while (next && !iselement(next))
        next = next->next;
    return next && nameof(next) == "dd" && datelike(textof(next)) ? next : nullptr;
}

// How likely a list of n items is the news column: more items, more of
// them dated, longer titles (size: their characters, each counted up to 30);
// half as likely in navigation.
double scoreof(double n, double share, std::size_t size, const xmlNode *parent)
{
    double score = std::log2(1 + n) * (0.25 + share) * (double(size) / n) / 30;
    return navigation(parent) ? score / 2 : score;
}

double roughscore(const group &g)
{
    std::size_t dated = 0, size = 0, containers = 0;
    for (xmlNode *m : g.members) {
        // An item has a link or two (a category, the title); a box of many
        // is a column of items, not one.
        nodes links;
        linksin(m, links);
        containers += links.size() > 3;
        xmlNode *link = titlelink(m);
        size += std::min<std::size_t>(characters(textof(link)), 30);
        dated += datetext(m, link) || dddate(m);
    }
    double n = double(g.members.size());
    double share = double(dated) / n;
    if (share < 0.5 || containers * 2 > g.members.size())
        return 0;
    return scoreof(n, share, size, g.parent);
}

std::string mostcommon(const std::vector<std::string> &values)
{
    std::map<std::string, std::size_t> counts;
    std::string best;
    for (const std::string &v : values)
        if (!v.empty() && ++counts[v] > counts[best])
            best = v;
    return best;
}

struct found {
    suggestion settings;
    double score;
};

// The anchors of an element for an items expression: its id if no other
// element has it, its classes, the rarest first.
std::vector<std::string> anchorsof(const xmlNode *element, const pagefacts &facts)
{
    std::vector<std::string> anchors;
    std::string name = nameof(element);
    std::optional<std::string> id = attribute(element, "id");
    if (id && plainname(*id) && facts.ids.at(*id) == 1)
        anchors.push_back("//" + name + "[@id=\"" + *id + "\"]");
    if (std::optional<std::string> cls = oneclass(element)) {
        std::string anchor = "//" + name + "[@class=\"" + *cls + "\"]";
        anchors.push_back(anchor);
        // Where boxes of one class stand side by side: which of them.
        int index = 0, same = 0;
        for (const xmlNode *s = element->parent->children; s; s = s->next)
            if (iselement(s) && nameof(s) == name && oneclass(s) == cls) {
                ++same;
                if (s == element)
                    index = same;
            }
        if (same > 1)
            anchors.push_back(anchor + "[" + std::to_string(index) + "]");
    } else {
        std::vector<std::string> words = classwords(element);
        words.erase(std::remove_if(words.begin(), words.end(), [](const std::string &w) { return !plainname(w); }),
                    words.end());
        std::sort(words.begin(), words.end(), [&](const std::string &a, const std::string &b) {
            return facts.classes.at(a) < facts.classes.at(b);
        });
        if (words.size() > 2)
            words.resize(2);
        for (const std::string &w : words)
            anchors.push_back("//" + name + "[contains(concat(\" \", normalize-space(@class), \" \"), \" " + w +
                              " \")]");
    }
    return anchors;
}

// The items that a layout reads from the tree, or none where it cannot.
std::optional<std::vector<newsitem>> itemsread(const pagefacts &facts, const std::string &items,
                                               const std::string &title, const std::string &date,
                                               const std::string &link)
{
    try {
        layout columns = compilelayout(items.c_str(), title.c_str(), date.c_str(), link.c_str());
        return readitems(facts.tree, columns);
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
}

// The elements inside `node` of the given shape, in page order.
void nestedlike(xmlNode *node, const std::string &shape, nodes &found)
{
    for (xmlNode *c = node->children; c; c = c->next)
        if (iselement(c)) {
            if (nameof(c) == nameof(node) && shapeof(c) == shape)
                found.push_back(c);
            nestedlike(c, shape, found);
        }
}

// A link's text cut short: "…" or "..." at its end, dropped.
std::string uncut(std::string text)
{
    for (std::string_view end : {"…", "...", "⋯"})
        if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) {
            text.erase(text.size() - end.size());
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            break;
        }
    return text;
}

// The settings that read a group, or none.
std::optional<found> layoutfor(const group &g, const pagefacts &facts)
{
    // The title: the link most items give it from, its title attribute
    // where that is the fuller.
    std::vector<std::string> linkpaths;
    for (xmlNode *m : g.members)
        linkpaths.push_back(pathto(m, titlelink(m)));
    std::string linkpath = mostcommon(linkpaths);
    if (linkpath.empty() || linkpath == ".")
        return std::nullopt;
    bool fuller = false, always = true;
    for (xmlNode *m : g.members) {
        xmlNode *link = titlelink(m);
        std::string text = uncut(textof(link));
        std::string title = normalized(attribute(link, "title").value_or(""));
        if (title.empty() || characters(title) < characters(text))
            always = false;
        else if (characters(title) > characters(text) || text != textof(link))
            fuller = true;
    }
    std::string title = always && fuller ? "normalize-space(" + linkpath + "/@title)"
                                         : "normalize-space(" + linkpath + ")";
    std::string link = linkpath + "/@href";

    // The date: where most items give it.
    std::vector<std::string> datepaths, datetexts;
    for (xmlNode *m : g.members) {
        const xmlNode *text = datetext(m, titlelink(m));
        if (text) {
            datepaths.push_back(pathtodate(m, text));
            datetexts.push_back(textof(text));
        } else if (const xmlNode *dd = dddate(m)) {
            datepaths.push_back("following-sibling::*[1][self::dd]");
            datetexts.push_back(textof(dd));
        }
    }
    std::string datepath = mostcommon(datepaths);
    if (datepath.empty())
        return std::nullopt;
    std::string datetextshown = datetexts[std::size_t(std::find(datepaths.begin(), datepaths.end(), datepath) -
                                                      datepaths.begin())];
    std::string date = dateexpression(datepath, datetextshown);

    // The items: those with a title, a date and a link, and any of the same
    // shape inside them, where a tag left open nests the items after it.
    nodes all;
    for (xmlNode *m : g.members) {
        all.push_back(m);
        nestedlike(m, shapeof(m), all);
    }
    layout reading;  // its title, date and link, read from each node
    try {
        reading = compilelayout("/", title.c_str(), date.c_str(), link.c_str());
    } catch (const std::runtime_error &) {
        return std::nullopt;
    }
    nodes wanted;
    std::size_t size = 0;
    try {
        for (xmlNode *m : all) {
            std::optional<std::string> t = readtitle(facts.tree, reading, m);
            newsfields f = readfields(facts.tree, reading, m);
            if (t && f.url && f.titletime && datein(*f.titletime).at != npos) {
                wanted.push_back(m);
                size += std::min<std::size_t>(characters(*t), 30);
            }
        }
    } catch (const std::runtime_error &) {
        return std::nullopt;  // past the reader's bounds, as a watcher would be
    }
    if (wanted.size() < fewestlistitems || wanted.size() * 2 < all.size())
        return std::nullopt;

    // The items expression: anchored on the nearest id or class around the
    // list, the items told from their other siblings by name and class, and
    // by their link and date where they must be.
    const xmlNode *first = wanted.front();
    std::vector<std::string> steps;
    std::optional<std::string> cls = oneclass(first);
    for (const xmlNode *m : wanted)
        if (cls && oneclass(m) != cls)
            cls.reset();
    if (cls)
        steps.push_back(nameof(first) + "[@class=\"" + *cls + "\"]");
    steps.push_back(nameof(first));
    std::vector<std::string> members;
    for (const std::string &step : steps)
        for (const std::string &filter : {std::string(), "[" + linkpath + "]", "[" + datepath + "]",
                                          "[" + linkpath + "][" + datepath + "]"})
            members.push_back(step + filter);
    std::string parentstep = nameof(g.parent);
    if (std::optional<std::string> cls = oneclass(g.parent))
        parentstep += "[@class=\"" + *cls + "\"]";
    int levels = 0;
    for (const xmlNode *a = g.parent; iselement(a) && levels < 8; a = a->parent, ++levels) {
        std::string name = nameof(a);
        if (name == "html")
            break;
        for (const std::string &anchor : anchorsof(a, facts)) {
            std::vector<std::string> ways;
            // Rows by //, whether the table's tree has a tbody or not.
            bool rows = nameof(first) == "tr";
            for (const std::string &m : members) {
                if (a == g.parent && !rows)
                    ways.push_back(anchor + "/" + m);
                ways.push_back(anchor + "//" + m);
                if (a != g.parent && !rows && parentstep != "tbody")
                    ways.push_back(anchor + "//" + parentstep + "/" + m);
            }
            for (const std::string &items : ways) {
                std::optional<std::vector<newsitem>> read = itemsread(facts, items, title, date, link);
                if (!read || read->size() != wanted.size())
                    continue;
                bool same = true;
                for (std::size_t i = 0; same && i < wanted.size(); ++i)
                    same = (*read)[i].node == wanted[i];
                if (!same)
                    continue;
                double n = double(wanted.size());
                return found{{items, title, date, link, 0, {}}, scoreof(n, n / double(all.size()), size, g.parent)};
            }
        }
    }
    return std::nullopt;
}

// The list a layout reads from the page, read as a watcher built with it
// reads it; none where that is not what the tree gave.
bool readasawatcher(const webpage &page, const pagefacts &facts, suggestion &s)
{
    try {
        layout columns = compilelayout(s.items.c_str(), s.title.c_str(), s.date.c_str(), s.link.c_str());
        std::vector<newsitem> expected = readitems(facts.tree, columns);
        newslist news = readnews(page.text, columns);
        if (news.items.size() != expected.size())
            return false;
        const std::string base = linkbase(page.address, news.base, page.encoding);
        s.count = news.items.size();
        for (std::size_t i = 0; i < news.items.size(); ++i) {
            newsfields fields = fieldsof(news, i);
            newsfields there = readfields(facts.tree, columns, expected[i].node);
            if (news.items[i].title != expected[i].title || !fields.titletime || !fields.url ||
                fields.titletime != there.titletime || fields.url != there.url)
                return false;
            if (s.first.size() < 3)
                s.first.push_back({terminaltext(*fields.titletime), terminaltext(news.items[i].title),
                                   shownaddress(base, *fields.url, page.encoding)});
        }
        return !news.items.empty();
    } catch (const std::runtime_error &) {
        return false;
    }
}

}  // namespace

std::string shownaddress(const std::string &base, const std::string &link,
                         const std::string &encoding)
{
    std::string address = itemurl(base, link, encoding);
    return address.empty() ? terminaltext(link) + " (not opened: no http or https address)"
                           : terminaltext(address);
}

namespace {

// The text as one argument of a POSIX shell.
std::string shellword(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<suggestion> suggestlayouts(const webpage &page)
{
    pagefacts facts{readtree(page.text), {}, {}};
    xmlNode *root = xmlDocGetRootElement(pagedoc(facts.tree));
    if (!root)
        return {};
    countnames(reinterpret_cast<xmlNode *>(pagedoc(facts.tree)), facts);
    std::vector<group> groups;
    findgroups(root, groups);
    for (group &g : groups)
        g.rough = roughscore(g);
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const group &g) { return g.rough <= 0; }),
                 groups.end());
    std::stable_sort(groups.begin(), groups.end(), [](const group &a, const group &b) { return a.rough > b.rough; });
    if (groups.size() > listsread)
        groups.resize(listsread);

    std::vector<found> all;
    for (const group &g : groups)
        if (std::optional<found> f = layoutfor(g, facts))
            if (readasawatcher(page, facts, f->settings))
                all.push_back(std::move(*f));
    std::stable_sort(all.begin(), all.end(), [](const found &a, const found &b) { return a.score > b.score; });
    std::vector<suggestion> best;
    for (found &f : all) {
        if (best.size() == suggestions)
            break;
        best.push_back(std::move(f.settings));
    }
    return best;
}

void printsuggestions(const webpage &page)
{
    std::vector<suggestion> found = suggestlayouts(page);
    if (found.empty())
        throw std::runtime_error("suggest: the page holds no list of links with dates");
    std::string out;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const suggestion &s = found[i];
        out += std::to_string(i + 1) + ". " + std::to_string(s.count) + (s.count == 1 ? " item\n" : " items\n");
        for (const suggestion::shown &item : s.first)
            out += "   " + item.date + "  " + item.title + "\n   " + std::string(characters(item.date) + 2, ' ') +
                   item.link + "\n";
        for (const auto &[setting, value] : {std::pair<const char *, const std::string &>{"ITEMS", s.items},
                                             {"TITLE", s.title},
                                             {"DATE", s.date},
                                             {"LINK", s.link}})
            out += "   " + shellword(std::string("-DNEWSWATCH_") + setting + "=" + value) + "\n";
        out += "\n";
    }
    writeout(out);
}
