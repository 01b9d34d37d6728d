// The watcher against a real browser: headless Chromium reads each page of
// fixtures/browser, pages of the sloppy mark-up that sites carry, with the
// watcher's three expressions and resolves the links as it would follow them
// (a.href); the watcher reads the same pages from the same server. What the
// browser's lists make the watcher announce and open, it must announce and
// open, page by page, except where a known difference is listed below.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "config.h"
#include "newslist.h"
#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "terminaltext.h"
#include "watcher.h"

extern char **environ;

namespace {

// Where the watcher, whose tree libxml2 builds by older rules than the HTML
// standard's, still reads otherwise than the browser, and why.
const std::map<std::string, std::string> knowndifferences = {
    {"unclosed-a-before-date",
     "an a left unclosed, then an item that starts with its date: the browser opens the a again "
     "around that date, so that in its tree the item has no date of the column's shape; the "
     "watcher moves the item out of the a and reads its date as the user sees it"},
    {"unclosed-font-in-date",
     "a font left unclosed in a date: the browser opens it again around the link of every item "
     "that follows, out of the column's reach; libxml2 closes it with the date, and the watcher "
     "announces the items the user sees"},
    {"lone-self-closing-span",
     "<span/>: libxml2 closes the span at once, the browser ignores the slash and nests what "
     "follows in it, so that in the browser's tree the item has no date"},
    {"nul-in-date",
     "a NUL in text: the browser drops it, the watcher shows U+FFFD in its place"},
    {"unclosed-h3-before-items",
     "an h3 left unclosed before the column's items: the browser nests the li in it, so that "
     "in its tree the column has no items; libxml2 closes the h3, and the watcher reads the "
     "items the user sees in the list"},
    {"unclosed-dl-before-items",
     "a dl left unclosed before the column's items: the browser nests the li in it, so that in "
     "its tree the column has no items; libxml2 closes the dl, and the watcher reads the items "
     "the user sees in the list"},
    {"other-schemes",
     "http://a b/: Chromium escapes the blank in the host and goes there; the URL Standard, "
     "which ada follows as Firefox does, rejects the address, and nothing is opened"},
};

// An item as the browser reads it: its link "" where following it leads
// nowhere the watcher opens.
struct browseritem {
    std::string title;
    std::optional<std::string> titletime, url;
};

std::vector<std::string> pagenames()
{
    std::vector<std::string> names;
    std::string dir = std::string(FIXTURES) + "/browser";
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

// The page that has the browser read every fixture, each in a frame of its
// own at /?page=NAME (so that links resolve as under the site root), and
// write what it found into the document: a line per item, "@@ NAME TITLE
// DATE LINK", each field percent-encoded, "-" for none. As the watcher does,
// it takes the expressions item by item: each link with a title in an li of
// the column is an item, with the text of that li's date elements, and where
// following the link's href leads (a.href; none but http and https).
std::string driverpage(const std::vector<std::string> &names)
{
    std::string frames;
    for (const std::string &n : names)
        frames += "<iframe name=\"" + n + "\" src=\"/?page=" + n + "\"></iframe>\n";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n" + frames +
           R"(<pre id="out"></pre>
<script>
function all(doc, expression, context) {
  const found = doc.evaluate(expression, context, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
  const nodes = [];
  for (let i = 0; i < found.snapshotLength; i++)
    nodes.push(found.snapshotItem(i));
  return nodes;
}
function field(value) {
  return value === null ? '-' : '=' + encodeURIComponent(value);
}
window.onload = function () {
  const out = [];
  for (const frame of document.querySelectorAll('iframe')) {
    const doc = frame.contentDocument;
    for (const li of all(doc, '//*[@id="news-left"]/li', doc)) {
      let date = '';
      for (const d of all(doc, 'span/span[2]', li))
        date += d.textContent;
      for (const title of all(doc, 'a/@title', li)) {
        const a = title.ownerElement;
        let link = null;
        if (a.hasAttribute('href')) {
          try {
            const url = new URL(a.href);
            link = url.protocol === 'http:' || url.protocol === 'https:' ? url.href : '';
          } catch (e) {
            link = '';
          }
        }
        out.push(['@@', frame.name, field(title.value), field(date === '' ? null : date),
                  field(link)].join(' '));
      }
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

std::map<std::string, std::vector<browseritem>> readinbrowser(int port, const std::vector<std::string> &names)
{
    std::string driver = driverpage(names);
    httpserver server(port, replyto([&](const std::string &head) {
        std::string path = head.substr(0, head.find("\r\n"));
        for (const std::string &n : names)
            if (path.find("GET /?page=" + n + " ") == 0)
                return page(fixture("browser/" + n + ".html"));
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
    std::vector<std::string> names = pagenames();
    ASSERT_GE(names.size(), 30u);
    std::map<std::string, std::vector<browseritem>> browser = readinbrowser(PORT, names);

    int differing = 0;
    for (const std::string &name : names) {
        SCOPED_TRACE("page " + name);
        announced expected = announce(browser[name]);
        auto known = knowndifferences.find(name);
        if (known == knowndifferences.end()) {
            EXPECT_FALSE(expected.failed) << "a page whose items lack a date or a link";
        }

        httpserver server(PORT, {page(fixture("browser/" + name + ".html"))});
        watcher w(WATCHER);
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
    std::printf("browser check: %zu pages, %d read otherwise than by Chromium (%zu known)\n",
                names.size(), differing, knowndifferences.size());
}

}  // namespace
