// The watcher against a real browser: headless Chromium reads each page of
// fixtures/browser, pages of the sloppy mark-up that sites carry, with the
// default layout's four expressions, and each example layout's page
// (fixtures/layouts) with that layout's, and resolves the links as it would
// follow them; the watcher built for each layout reads the same pages from
// the same server. What the
// browser's lists make the watcher announce and open, it must announce and
// open, page by page, except where a known difference is listed below.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <functional>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "browserlayouts.h"
#include "config.h"
#include "encode.h"
#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "terminaltext.h"
#include "watcher.h"

extern char **environ;

namespace {

// Where the watcher still reads otherwise than the browser, and why.
const std::map<std::string, std::string> knowndifferences = {
    {"control-character-in-title",
     "a control character in the page's text (here NEL): the parser reads it as U+FFFD, the "
     "browser keeps it; the terminal shows a blank for NEL, and U+FFFD for the others either way"},
    {"list-in-head-noscript",
     "a list inside a noscript in the head: the browser, scripting on, reads it as text; the "
     "parser, as a browser with scripting off, closes the head there and reads the list as part "
     "of the body, so the watcher announces its items"},
    {"other-schemes",
     "http://a b/: Chromium escapes the blank in the host and goes there; the URL Standard, "
     "which ada follows as Firefox does, rejects the address, and nothing is opened"},
};

// Pages on which the browser's own tree holds an item of the column without
// a date of the column's shape, so that the watcher, reading as the browser
// reads, stops with its one line: <span/> nests the date in a span of its
// own; an a left unclosed before an item is opened again around its date.
const std::set<std::string> nodateinbrowser = {"lone-self-closing-span", "unclosed-a-before-date"};

// An item as the browser reads it: its link "" where following it leads
// nowhere the watcher opens.
struct browseritem {
    std::string title;
    std::optional<std::string> titletime, url;
};

std::vector<std::string> pagenames(const std::string &folder)
{
    std::vector<std::string> names;
    std::string dir = std::string(FIXTURES) + "/" + folder;
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        throw std::runtime_error("no folder " + dir);
    while (dirent *e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ".html") == 0)
            names.push_back(n.substr(0, n.size() - 5));
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// A text as a JavaScript string literal.
std::string jsstring(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The page that has the browser read every page of a layout, each in a
// frame of its own at /?page=NAME (so that links resolve as under the site
// root), with that layout's four expressions (document.evaluate), and write
// what it found into the document: a line per item, "@@ NAME TITLE DATE
// LINK", each field percent-encoded, "-" for none. A field is the string
// value of the first node its expression selects in page order, or the
// string, number or boolean it gives; the link is where it leads, resolved
// against the document's base (none but http and https).
std::string driverpage(const std::vector<std::string> &names, const layoutcase &layout)
{
    std::string frames;
    for (const std::string &n : names)
        frames += "<iframe name=\"" + n + "\" src=\"/?page=" + n + "\"></iframe>\n";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n" + frames +
           "<pre id=\"out\"></pre>\n<script>\nconst layout = {items: " + jsstring(layout.items) +
           ", title: " + jsstring(layout.title) + ", date: " + jsstring(layout.date) +
           ", link: " + jsstring(layout.link) + "};\n" +
           R"(function all(doc, expression, context) {
  const found = doc.evaluate(expression, context, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
  const nodes = [];
  for (let i = 0; i < found.snapshotLength; i++)
    nodes.push(found.snapshotItem(i));
  return nodes;
}
function value(doc, expression, item) {
  const r = doc.evaluate(expression, item, null, XPathResult.ANY_TYPE, null);
  switch (r.resultType) {
  case XPathResult.NUMBER_TYPE: return String(r.numberValue);
  case XPathResult.STRING_TYPE: return r.stringValue;
  case XPathResult.BOOLEAN_TYPE: return String(r.booleanValue);
  }
  const first = doc.evaluate(expression, item, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null);
  return first.singleNodeValue === null ? null : first.singleNodeValue.textContent;
}
function field(value) {
  return value === null ? '-' : '=' + encodeURIComponent(value);
}
window.onload = function () {
  const out = [];
  for (const frame of document.querySelectorAll('iframe')) {
    const doc = frame.contentDocument;
    for (const item of all(doc, layout.items, doc)) {
      const title = value(doc, layout.title, item);
      if (title === null)
        continue;
      const href = value(doc, layout.link, item);
      let link = null;
      if (href !== null) {
        try {
          const url = new URL(href, doc.baseURI);
          // where a link with that href leads: parsed with the page's
          // encoding, which new URL() does not know
          const a = doc.createElement('a');
          a.setAttribute('href', href);
          link = url.protocol === 'http:' || url.protocol === 'https:' ? a.href : '';
        } catch (e) {
          link = '';
        }
      }
      out.push(['@@', frame.name, field(title), field(value(doc, layout.date, item)),
                field(link)].join(' '));
    }
  }
  out.push('@@ end');
  document.getElementById('out').textContent = out.join('\n');
};
</script></body></html>)";
}

std::string percentdecoded(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Runs the browser once over every page; its standard output (the document
// as it stands after the pages have loaded) goes to a file.
std::string runbrowser(const std::string &driverurl, const tempdir &dir)
{
    std::vector<std::string> args = {
        CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
        "--no-first-run", "--disable-background-networking", "--disable-component-update",
        "--disable-dev-shm-usage",
        "--disable-sync", "--user-data-dir=" + dir.path() + "/profile",
        "--virtual-time-budget=10000", "--dump-dom", driverurl};
    std::string outfile = dir.path() + "/dom";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int err = posix_spawn(&pid, CHROMIUM, &actions, nullptr, cstrings(args).data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        throw std::runtime_error(std::string("cannot start ") + CHROMIUM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            throw std::runtime_error("the browser did not finish within two minutes");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return readfile(outfile);
}

// A page by its name, as the server sends it.
using pagereply = std::function<reply(const std::string &name)>;

std::map<std::string, std::vector<browseritem>> readinbrowser(int port, const std::vector<std::string> &names,
                                                              const layoutcase &layout,
                                                              const pagereply &pagefor)
{
    std::string driver = driverpage(names, layout);
    httpserver server(port, replyto([&](const std::string &head) {
        std::string path = head.substr(0, head.find("\r\n"));
        for (const std::string &n : names)
            if (path.find("GET /?page=" + n + " ") == 0)
                return pagefor(n);
        if (path.find("GET /driver ") == 0)
            return page(driver);
        return response(404, {}, "");
    }));
    tempdir dir;
    std::string dom = runbrowser("http://127.0.0.1:" + std::to_string(port) + "/driver", dir);

    std::map<std::string, std::vector<browseritem>> read;
    bool ended = false;
    size_t at = 0;
    while ((at = dom.find("@@ ", at)) != std::string::npos) {
        size_t end = dom.find_first_of("\n<", at);
        std::string line = dom.substr(at + 3, end - at - 3);
        at = end;
        if (line == "end") {
            ended = true;
            break;
        }
        std::vector<std::string> fields;
        for (size_t from = 0, to = 0; to != line.npos; from = to + 1) {
            to = line.find(' ', from);
            fields.push_back(line.substr(from, to == line.npos ? to : to - from));
        }
        if (fields.size() != 4)
            throw std::runtime_error("the browser wrote an odd line: " + line);
        auto value = [](const std::string &f) -> std::optional<std::string> {
            if (f == "-")
                return std::nullopt;
            return percentdecoded(f.substr(1));
        };
        read[fields[0]].push_back({*value(fields[1]), value(fields[2]), value(fields[3])});
    }
    if (!ended)
        throw std::runtime_error("the browser wrote no complete reading of the pages");
    return read;
}

// What the watcher makes of news lists: the announcements it writes and
// the addresses it opens, up to the first item it cannot announce.
struct announced {
    std::string out;
    std::vector<std::string> opened;
    bool failed = false;
};

announced announce(const std::vector<browseritem> &items)
{
    announced a;
    std::vector<std::string> seen;
    for (const browseritem &item : items) {
        const std::string &t = item.title;
        bool matches = false;
        for (size_t k = 0; k < keywordcount; ++k)
            matches = matches || t.find(keyword[k]) != std::string::npos;
        if (!matches || std::find(seen.begin(), seen.end(), t) != seen.end())
            continue;
        if (!item.titletime)
            return a.failed = true, a;
        a.out += terminaltext(*item.titletime) + "  " + terminaltext(t) + "\n\n";
        if (!item.url)
            return a.failed = true, a;
        if (!item.url->empty())
            a.opened.push_back(*item.url);
        seen.push_back(t);
    }
    return a;
}

TEST(browser, watcherReadsSloppyPagesAsChromiumDoes)
{
    // The default layout over the pages of sloppy mark-up, then each example
    // layout of docs/layouts.md over its own page.
    int pages = 0, differing = 0;
    for (const layoutcase &layout : layoutcases) {
        SCOPED_TRACE(std::string("layout ") + layout.name);
        std::vector<std::string> names = pagenames(layout.pages);
        if (std::string(layout.pages) == "browser") {
            ASSERT_GE(names.size(), 30u);
        }
        pagereply fixturepage = [&](const std::string &name) {
            return page(fixture(std::string(layout.pages) + "/" + name + ".html"));
        };
        std::map<std::string, std::vector<browseritem>> browser =
            readinbrowser(PORT, names, layout, fixturepage);

        for (const std::string &name : names) {
            if (std::string(layout.pages) != "browser" && name != layout.name)
                continue;
            SCOPED_TRACE("page " + name);
            ++pages;
            announced expected = announce(browser[name]);
            auto known = knowndifferences.find(name);
            if (known == knowndifferences.end()) {
                EXPECT_EQ(expected.failed, nodateinbrowser.count(name) == 1)
                    << "whether the browser's reading finds an item without a date or a link";
            }

            httpserver server(PORT, {page(fixture(std::string(layout.pages) + "/" + name + ".html"))});
            watcher w(layout.watcher);
            outcome r = w.finish();
            std::vector<std::string> opened = sorted(w.opened());
            bool same = r.out == expected.out && opened == sorted(expected.opened);

            if (known == knowndifferences.end()) {
                EXPECT_EQ(r.out, expected.out);
                EXPECT_EQ(opened, sorted(expected.opened));
            } else {
                EXPECT_FALSE(same) << "reads as the browser now: take it off the known differences";
            }
            differing += !same;
        }
    }
    std::printf("browser check: %d pages, %d read otherwise than by Chromium (%zu known)\n", pages,
                differing, knowndifferences.size());
}

// Pages of GBK and Big5 sites, sent without a charset in the Content-Type:
// each names its encoding in a <meta>, most of them after the first 1024
// bytes, and links to lists whose query holds Chinese. The browser reads
// the titles in the encoding the meta names and opens each link with its
// query in the page's encoding; the watcher must announce and open the
// same.
struct encodedpage {
    const char *name, *encoding;
    std::string html;  // UTF-8, encoded in `encoding` when sent
};

// The page with the simplified characters of item()'s mark-up in their
// traditional form, which Big5 has.
std::string traditional(std::string html)
{
    for (size_t at; (at = html.find("要闻")) != std::string::npos;)
        html.replace(at, std::string("要闻").size(), "要聞");
    return html;
}

std::vector<encodedpage> encodedpages()
{
    const std::string keywords = "<meta name=\"keywords\" content=\"" +
                                 std::string(300, ' ') + [] {
                                     std::string k;
                                     for (int i = 0; i < 60; ++i)
                                         k += "高职招生,专科,";
                                     return k;
                                 }() + "\">";
    const std::string comment = "<!-- " + std::string(1100, '=') + " -->";
    const std::string script = "<script>var s = '<meta charset=utf-8>';" + std::string(1100, ' ') +
                               "</script>";
    auto pagewith = [](const std::string &head, const std::string &items) {
        return "<!DOCTYPE html><html><head>" + head + "<title>通知公告</title></head><body>"
               "<ul id=\"news-left\">" + items + "</ul></body></html>";
    };
    const std::string gbkitems =
        item("高职招生工作通知", "2026-12-01", "list.asp?lb=高职") +
        item("专科层次录取查询", "2026-12-02", "/新闻/列表.asp?lb=专科&amp;id=2#第二") +
        item("对口招生考试须知", "2026-12-03", "a.asp?q=丂&amp;e=&#x20AC;&amp;x=&#x1F600;") +
        item("旅游专业实训基地", "2026-12-04", "info.asp?id=4&amp;t=旅游 管理");
    const std::string big5items =
        item("臺灣旅游觀光研討會", "2026-12-05", "list.asp?lb=觀光") +
        item("旅游學院招生簡章", "2026-12-06", "/新聞/a.asp?lb=&#x5B66;院&amp;y=2026");
    const std::string gbkmeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
    return {
        {"gbk-meta-in-the-first-1024-bytes", "GBK", pagewith(gbkmeta, gbkitems)},
        {"gbk-meta-behind-keywords", "GBK", pagewith(keywords + gbkmeta, gbkitems)},
        {"gbk-meta-behind-a-comment", "GBK", pagewith(comment + "<meta charset=\"gbk\">", gbkitems)},
        {"big5-meta-behind-a-script", "BIG5", traditional(pagewith(script + "<meta charset=big5>", big5items))},
    };
}

TEST(browser, watcherReadsAndOpensGbkAndBig5PagesAsChromiumDoes)
{
    std::vector<encodedpage> pages = encodedpages();
    std::vector<std::string> names;
    std::map<std::string, std::string> bodies;
    for (const encodedpage &p : pages) {
        names.push_back(p.name);
        bodies[p.name] = encode(p.html, p.encoding);
    }
    const layoutcase &layout = layoutcases[0];  // the default one
    ASSERT_EQ(std::string(layout.name), "default");
    auto send = [&](const std::string &name) { return page(bodies.at(name), "text/html"); };
    std::map<std::string, std::vector<browseritem>> browser = readinbrowser(PORT, names, layout, send);

    for (const encodedpage &p : pages) {
        SCOPED_TRACE(std::string("page ") + p.name);
        announced expected = announce(browser[p.name]);
        EXPECT_FALSE(expected.failed);
        EXPECT_NE(expected.out, "") << "the browser announces nothing";
        httpserver server(PORT, {send(p.name)});
        watcher w(layout.watcher);
        outcome r = w.finish();
        EXPECT_EQ(r.out, expected.out);
        EXPECT_EQ(sorted(w.opened()), sorted(expected.opened));
    }
}

}  // namespace
