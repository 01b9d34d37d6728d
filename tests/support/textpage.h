// A page made from an item's texts, in the default layout, for tests of what
// follows the reading: whatever the texts hold, they stand escaped in the
// page, so that the tree gives them back as a browser reads them.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct textitem {
    std::string title;
    std::optional<std::string> titletime, url;
};

inline std::string escapedhtml(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The items in the news column, a date or a link left out where an item has
// none; the page's <base href> if one is given.
inline std::string textpage(const std::vector<textitem> &items,
                            const std::optional<std::string> &base = std::nullopt)
{
    std::string page = "<!DOCTYPE html><html><head>";
    if (base)
        page += "<base href=\"" + escapedhtml(*base) + "\">";
    page += "</head><body><ul id=\"news-left\">\n";
    for (const textitem &e : items) {
        page += "<li><a title=\"" + escapedhtml(e.title) + "\"";
        if (e.url)
            page += " href=\"" + escapedhtml(*e.url) + "\"";
        page += ">x</a><span><span>[要闻]</span>";
        if (e.titletime)
            page += "<span>" + escapedhtml(*e.titletime) + "</span>";
        page += "</span></li>\n";
    }
    return page + "</ul></body></html>";
}
