// What reading a page takes with the example layouts of docs/layouts.md and
// the forms that `newswatch-probe --suggest` writes, on pages built to make
// their XPath slow: thousands of one-item tables and lists, lists nested as
// deep as the parser lets them, a class test on every element. Each case is
// read as the watcher reads it (readnews with the layout), and, for the
// paths that the reader cuts into stages, once more with the path
// evaluated whole, as libxml2 alone evaluates it ("whole"), where that
// ends within seconds. Prints CPU seconds and the peak memory of the
// process so far (name one case to have its own).
//
//   layoutcost            every case
//   layoutcost NAME...    the cases whose names hold one of the NAMEs
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "cputime.h"
#include "layout.h"
#include "readnews.h"

namespace {

long peakkb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string page(const std::string &body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title></head><body>" + body +
           "</body></html>";
}

std::string tables(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<table class=\"newslist\"><tbody><tr><td class=\"title\"><a href=\"/n/" +
                std::to_string(i) + ".html\">关于高职招生的通知" + std::to_string(i) +
                "</a></td><td class=\"date\">2026-12-15</td></tr></tbody></table>\n";
    return page(body);
}

std::string divlists(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<div class=\"notice-list\"><div class=\"item\"><a href=\"/n/" + std::to_string(i) +
                ".htm\" title=\"学院高职扩招报名通知" + std::to_string(i) +
                "\">学院高职扩招…</a> <em>[2026-12-15]</em></div></div>\n";
    return page(body);
}

// `depth` lists, each inside the item before it, and then `count` one-item
// lists at the bottom: every list's descendants are read from each of the
// lists around it.
std::string nested(int depth, int count)
{
    std::string body;
    for (int i = 0; i < depth; ++i)
        body += "<div class=\"notice-list\"><div class=\"item\"><a href=\"/d/" + std::to_string(i) +
                "\" title=\"外层" + std::to_string(i) + "\">x</a><em>[2026-12-15]</em>";
    std::string bottom = divlists(count);
    body += bottom.substr(bottom.find("<body>") + 6, bottom.find("</body>") - bottom.find("<body>") - 6);
    for (int i = 0; i < depth; ++i)
        body += "</div></div>";
    return page(body);
}

// The CMS list of the suggestion tests, `count` times, one item each.
std::string cmslists(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<div class=\"main-list\"><ul><li id=\"line_u5_" + std::to_string(i) + "\"><a href=\"../info/" +
                std::to_string(i) + ".htm\" title=\"招生通知\">招生通知" + std::to_string(i) +
                "</a><span>2026-12-15</span></li></ul></div>\n";
    return page(body);
}

// One dl of `count` dt and dd pairs.
std::string pairs(int count)
{
    std::string body = "<div id=\"gonggao\"><dl>";
    for (int i = 0; i < count; ++i)
        body += "<dt><a href=\"/gg/" + std::to_string(i) + ".html\">专科招生报名" + std::to_string(i) +
                "</a></dt><dd>2026年12月15日</dd>";
    return page(body + "</dl></div>");
}

// A list whose every item is nested in the one before it, as an unclosed
// tag nests them, `count` levels.
std::string chain(int count)
{
    std::string body = "<ul id=\"news\">";
    for (int i = 0; i < count; ++i)
        body += "<li class=\"item\"><a href=\"/c/" + std::to_string(i) + "\">通知" + std::to_string(i) +
                "</a><span>2026-12-15</span><ul>";
    return page(body);
}

struct layoutcase {
    const char *name;
    std::string page;
    const char *items, *title, *date, *link;
    bool whole;  // also read with the path whole, as libxml2 alone reads it
};

void run(const layoutcase &c, bool whole)
{
    layout columns = compilelayout(c.items, c.title, c.date, c.link);
    bool staged = !columns.items.stages.empty();
    if (whole) {
        if (!staged)
            return;
        columns.items.stages.clear();
    }
    double start = cpuseconds();
    std::string outcome;
    std::size_t items = 0;
    try {
        newslist news = readnews(c.page, columns);
        items = news.items.size();
        for (std::size_t i = 0; i < items && i < 20; ++i)
            fieldsof(news, i);
        outcome = std::to_string(items) + " items";
    } catch (const std::exception &e) {
        outcome = e.what();
    }
    std::printf("%-34s %-6s %8.2f MB %8.2f s  %7ld kB  %s\n", c.name, whole ? "whole" : staged ? "stages" : "-",
                double(c.page.size()) / 1e6, cpuseconds() - start, peakkb(), outcome.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    const char *table[] = {"//table[@class=\"newslist\"]//tr[td[@class=\"date\"]]",
                           "normalize-space(td[@class=\"title\"]/a)", "normalize-space(td[@class=\"date\"])",
                           "td[@class=\"title\"]/a/@href"};
    const char *divs[] = {"//div[@class=\"notice-list\"]//div[@class=\"item\"]", "a/@title",
                          "normalize-space(substring-before(substring-after(em, \"[\"), \"]\"))", "a/@href"};
    const char *classtest[] = {
        "//div[contains(concat(\" \", normalize-space(@class), \" \"), \" notice-list \")]"
        "//div[contains(concat(\" \", normalize-space(@class), \" \"), \" item \")]",
        "a/@title", "normalize-space(substring-before(substring-after(em, \"[\"), \"]\"))", "a/@href"};
    const char *chained[] = {"//ul[@id=\"news\"]//li[a][1]", "normalize-space(a)", "normalize-space(span)",
                             "a/@href"};
    const char *cms[] = {"//div[@class=\"main-list\"]//li", "normalize-space(a)", "normalize-space(span)",
                         "a/@href"};
    const char *dl[] = {"//div[@id=\"gonggao\"]//dt", "normalize-space(a)",
                        "normalize-space(following-sibling::*[1][self::dd])", "a/@href"};
    std::vector<layoutcase> cases;
    auto add = [&](const char *name, std::string text, const char *const *l, bool whole = true) {
        cases.push_back({name, std::move(text), l[0], l[1], l[2], l[3], whole});
    };
    add("table, 2,000 one-row tables", tables(2000), table);
    add("table, 4,000 one-row tables", tables(4000), table);
    add("table, 8,000 one-row tables", tables(8000), table);
    add("table, 10,000 one-row tables", tables(10000), table);
    add("table, 45,000 one-row tables", tables(45000), table, false);
    add("divs, 10,000 one-item lists", divlists(10000), divs);
    add("divs, 45,000 one-item lists", divlists(45000), divs, false);
    add("class test, 10,000 one-item lists", divlists(10000), classtest);
    add("suggested cms, 10,000 one-item lists", cmslists(10000), cms);
    add("suggested cms, 45,000 one-item lists", cmslists(45000), cms);
    add("suggested dl, 100,000 pairs", pairs(100000), dl);
    // Not run whole: each of the 250 lists would merge the 10,000 below it.
    add("divs, 250 lists deep, 10,000 below", nested(250, 10000), divs, false);
    add("chain of 250 nested items", chain(250), chained);
    for (const layoutcase &c : cases) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::string(c.name).find(argv[i]) != std::string::npos;
        if (!wanted)
            continue;
        run(c, false);
        if (c.whole)
            run(c, true);
    }
}
