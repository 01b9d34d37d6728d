// `newswatch-probe --suggest`, end to end: on each page of fixtures/suggest
// the list a person picks is among the suggestions, at its rank, with the
// settings of NAME.layout; a probe and a watcher built with those settings
// read on that page what the suggestion showed.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "watcher.h"

namespace {

using list = std::vector<std::string>;

const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
const std::string emptypage = "newswatch: read page: the page is empty\n";

std::string saved(const tempdir &dir, const std::string &text)
{
    std::string path = dir.path() + "/page.html";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

list lines(const std::string &text)
{
    list all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

std::string trimmed(const std::string &line)
{
    std::size_t from = line.find_first_not_of(' ');
    return from == std::string::npos ? "" : line.substr(from);
}

// One suggestion as the probe prints it.
struct suggested {
    std::string count;        // "5 items"
    list shown;               // "date  title|link", the first three
    list settings;            // the four shell arguments
};

std::vector<suggested> suggestions(const std::string &out)
{
    std::vector<suggested> all;
    list text = lines(out);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string &line = text[i];
        if (line.empty())
            continue;
        if (line[0] != ' ') {
            std::string number = std::to_string(all.size() + 1) + ". ";
            EXPECT_EQ(line.rfind(number, 0), 0u) << line;
            all.push_back({line.substr(number.size()), {}, {}});
        } else if (trimmed(line).rfind("'-D", 0) == 0) {
            all.back().settings.push_back(trimmed(line));
        } else {
            all.back().shown.push_back(trimmed(line) + "|" + trimmed(text.at(i + 1)));
            ++i;
        }
    }
    return all;
}

// The items that a probe built with a layout prints: "date  title|link",
// and the keyword of each.
struct probed {
    list items, keywords;
    std::string total;
};

probed probeditems(const std::string &out)
{
    probed p;
    list text = lines(out);
    for (std::size_t i = 0; i + 3 < text.size(); ++i) {
        if (text[i].empty() || text[i][0] == ' ' || text[i + 1].rfind("   date:    ", 0) != 0)
            continue;
        std::string title = text[i].substr(text[i].find(". ") + 2);
        p.items.push_back(text[i + 1].substr(12) + "  " + title + "|" + text[i + 2].substr(12));
        p.keywords.push_back(text[i + 3].substr(12));
        i += 3;
    }
    if (!text.empty())
        p.total = text.back();
    return p;
}

TEST(suggest, theListAPersonPicksIsSuggestedAndReadsAsShown)
{
    struct {
        const char *page;
        std::size_t rank;  // where the list a person picks stands
    } cases[] = {
        {"layouttable", 1}, {"rows", 1}, {"bracketdivs", 1}, {"dl", 1}, {"home", 1}, {"cms", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const std::string text = fixture(std::string("suggest/") + c.page + ".html");
        tempdir dir;
        const std::string path = saved(dir, text);

        watcher probe(list{PROBE, "--suggest", path, root});
        outcome r = probe.finish();
        EXPECT_EQ(r.exitstatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(probe.opened().empty());
        std::vector<suggested> all = suggestions(r.out);
        ASSERT_GE(all.size(), c.rank) << r.out;
        EXPECT_LE(all.size(), 5u);
        const suggested &picked = all[c.rank - 1];
        EXPECT_EQ(picked.settings, lines(fixture(std::string("suggest/") + c.page + ".layout"))) << r.out;
        ASSERT_EQ(picked.shown.size(), 3u) << r.out;

        // A probe built with the settings reads the same items.
        watcher built(list{std::string(SUGGESTED) + c.page + "-probe", path});
        outcome b = built.finish();
        EXPECT_EQ(b.exitstatus, 0) << b.err;
        probed read = probeditems(b.out);
        EXPECT_EQ(read.total.substr(0, read.total.find(',')), picked.count) << b.out;
        ASSERT_GE(read.items.size(), 3u) << b.out;
        EXPECT_EQ(list(read.items.begin(), read.items.begin() + 3), picked.shown);

        // And a watcher built with them announces and opens the items with
        // a keyword among them, in page order.
        std::string announced;
        list opened;
        for (std::size_t i = 0; i < read.items.size(); ++i)
            if (read.keywords[i] != "none") {
                const std::string &item = read.items[i];
                announced += item.substr(0, item.find('|')) + "\n\n";
                opened.push_back(item.substr(item.find('|') + 1));
            }
        EXPECT_FALSE(opened.empty());
        httpserver server(PORT, {page(text)});
        watcher w(std::string(SUGGESTED) + c.page);
        outcome wr = w.finish();
        EXPECT_EQ(wr.out, announced);
        EXPECT_EQ(sorted(w.opened()), sorted(opened));
        EXPECT_EQ(wr.err, emptypage);
        EXPECT_EQ(wr.exitstatus, 1);
    }
}

TEST(suggest, aPageWithoutADatedListIsSaidSoOnOneLine)
{
    tempdir dir;
    const std::string path =
        saved(dir, "<ul class=\"nav\"><li><a href=\"/\">首页</a></li><li><a href=\"/a\">概况</a></li>"
                   "<li><a href=\"/b\">招生</a></li></ul>");
    watcher probe(list{PROBE, "--suggest", path});
    outcome r = probe.finish();
    EXPECT_EQ(r.exitstatus, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "newswatch-probe: suggest: the page holds no list of links with dates\n");
}

TEST(suggest, theTableLayoutReadsTenThousandOneRowTablesInPageOrder)
{
    // The example table layout over a page of one-row tables, the page that
    // made libxml2 check every row found against all found before.
    std::string body;
    for (int i = 0; i < 10000; ++i)
        body += "<table class=\"newslist\"><tbody><tr><td class=\"title\"><a href=\"/n/" + std::to_string(i) +
                ".html\">高职招生通知" + std::to_string(i) + "</a></td><td class=\"date\">2026-12-15</td></tr>"
                "</tbody></table>\n";
    httpserver server(PORT, {page("<!DOCTYPE html><html><body>" + body + "</body></html>")});
    watcher w(TABLEWATCHER);
    outcome r = w.finish();
    std::string announced;
    list opened;
    for (int i = 0; i < 20; ++i) {
        announced += "2026-12-15  高职招生通知" + std::to_string(i) + "\n\n";
        opened.push_back(root + "/n/" + std::to_string(i) + ".html");
    }
    EXPECT_EQ(r.out, announced);
    EXPECT_EQ(sorted(w.opened()), sorted(opened));
    EXPECT_EQ(r.err, emptypage);
    EXPECT_EQ(r.exitstatus, 1);
}

}  // namespace
