// A page made from an item's texts, in the default layout, for tests of what
// follows the reading: the tree gives the texts back as they are, control
// characters and carriage returns included, which stand in the page as
// character references (a raw one the parser would change).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct textitem {
    std::string title;
    std::optional<std::string> titletime, url;
};

// The text as HTML: mark-up characters escaped, control characters but tab
// and line feed written as references; with `references`, an & stays as
// it is, so that the text may hold character references of its own.
inline std::string escapedhtml(const std::string &text, bool references = false)
{
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '&' && !references)
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7F)
            out += "&#" + std::to_string(u) + ";";
        else
            out += c;
    }
    return out;
}

// The items in the news column, a date or a link left out where an item has
// none; the page's <base href> if one is given.
inline std::string textpage(const std::vector<textitem> &items,
                            const std::optional<std::string> &base = std::nullopt,
                            bool references = false)
{
    std::string page = "<!DOCTYPE html><html><head>";
    if (base)
        page += "<base href=\"" + escapedhtml(*base) + "\">";
    page += "</head><body><ul id=\"news-left\">\n";
    for (const textitem &e : items) {
        page += "<li><a title=\"" + escapedhtml(e.title, references) + "\"";
        if (e.url)
            page += " href=\"" + escapedhtml(*e.url, references) + "\"";
        page += ">x</a><span><span>[要闻]</span>";
        if (e.titletime)
            page += "<span>" + escapedhtml(*e.titletime, references) + "</span>";
        page += "</span></li>\n";
    }
    return page + "</ul></body></html>";
}
