// What a hostile or broken server can make the watcher take: for each case,
// the watcher's peak memory and the time from its start to its diagnostic,
// beside a program that only loads and starts the same libraries. A
// real-shaped page with tens of thousands of items must still be read. Then
// what a pass keeps and starts: the memory kept from pass to pass when every
// pass brings thousands of new matching titles, and the browser openers that
// a page of thousands of new matching items starts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "watcher.h"

namespace {

using steady = std::chrono::steady_clock;

const size_t limit = 16 << 20;

// A figure in kB of a running process's status: VmHWM, its peak resident
// memory, or VmRSS, what it holds now.
long statuskb(pid_t pid, const std::string &field = "VmHWM:")
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string name;
    long kb = -1;
    while (status >> name) {
        if (name == field) {
            status >> kb;
            break;
        }
        status.ignore(256, '\n');
    }
    return kb;
}

std::string repeated(const std::string &text, size_t times)
{
    std::string all;
    all.reserve(text.size() * times);
    while (times-- > 0)
        all += text;
    return all;
}

// `bytes` zero bytes, gzip-compressed a block at a time.
std::string gzipzeros(size_t bytes)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string zeros(1 << 20, '\0'), out, buf(1 << 16, '\0');
    for (size_t left = bytes;;) {
        size_t n = left < zeros.size() ? left : zeros.size();
        left -= n;
        z.next_in = reinterpret_cast<Bytef *>(zeros.data());
        z.avail_in = uInt(n);
        int flush = left ? Z_NO_FLUSH : Z_FINISH, rc;
        do {
            z.next_out = reinterpret_cast<Bytef *>(buf.data());
            z.avail_out = uInt(buf.size());
            rc = deflate(&z, flush);
            out.append(buf, 0, buf.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (!left) {
            deflateEnd(&z);
            if (rc != Z_STREAM_END)
                throw std::runtime_error("deflate");
            return out;
        }
    }
}

// A home page in the real shape, its news column holding `items` items, of
// which the first, one in the middle and the last hold a keyword.
std::string realpage(size_t items)
{
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>省教育信息网</title>"
        "<link rel=\"stylesheet\" href=\"/css/main.css\"></head>\n<body>\n"
        "<div id=\"main\"><div class=\"news-box\"><h2>教育要闻</h2>\n<ul id=\"news-left\">\n";
    for (size_t n = 0; n < items; ++n) {
        std::string id = std::to_string(n);
        std::string title = (n == 0 || n == items / 2 || n == items - 1 ? "高职院校" : "普通高校") +
                            std::string("招生录取工作通知（第") + id + "号）";
        page += "      <li><a href=\"/n/2026/1215/c1a" + id + ".html\" title=\"" + title +
                "\" target=\"_blank\">" + title +
                "</a><span><span>[通知]</span><span>2026-12-15</span></span></li>\n";
    }
    return page + "</ul></div></div>\n<div id=\"footer\">版权所有 &copy; 省教育信息网</div>\n"
                  "</body></html>\n";
}

// One li whose date of `datebytes` is shared by `links` titled links; the
// last link's title holds a keyword.
std::string shareddate(size_t datebytes, size_t links)
{
    std::string page = "<html><body><ul id=\"news-left\"><li>";
    for (size_t n = 0; n < links; ++n)
        page += "<a href=\"/n/" + std::to_string(n) + "\" title=\"" +
                (n + 1 == links ? "高职院校最后一条" : "普通" + std::to_string(n)) + "\">x</a>";
    return page + "<span><span>s</span><span>" + std::string(datebytes, '9') +
           "</span></span></li></ul></body></html>";
}

// `columns` news columns of `items` small items each; the very last item
// holds a keyword and a date.
std::string manycolumns(size_t columns, size_t items)
{
    std::string page = "<html><body>";
    for (size_t c = 0; c < columns; ++c) {
        page += "<ul id=\"news-left\">";
        for (size_t n = 0; n < items; ++n)
            page += c + 1 == columns && n + 1 == items
                        ? "<li><a href=\"/last\" title=\"高职院校最后一条\">x</a>"
                          "<span><span>s</span><span>2026-12-15</span></span></li>"
                        : "<li><a title=\"t" + std::to_string(n) + "\"></a></li>";
        page += "</ul><p>x</p>";
    }
    return page + "</body></html>";
}

// One tag of `count` attributes without values.
std::string bareattributes(size_t count)
{
    std::string page = "<html><body><p";
    for (size_t n = 0; n < count; ++n)
        page += " a" + std::to_string(n);
    return page + ">x</p></body></html>";
}

// A news column of one item, then `levels` nested <i> and `strays` end tags
// of an element that is not open, up to `bytes` (the rest of the page).
std::string depthstorm(size_t levels, size_t strays)
{
    return "<html><body><ul id=\"news-left\"><li><a href=\"/last\" title=\"高职院校最后一条\">"
           "x</a><span><span>s</span><span>2026-12-15</span></span></li></ul>" +
           repeated("<i>", levels) + repeated("</x>", strays);
}

// `columns` news columns, each inside the date of the item before it, each
// date with `ownbytes` of its own text; the innermost item holds a keyword.
std::string nesteddates(size_t columns, size_t ownbytes)
{
    std::string open, close;
    for (size_t c = 0; c < columns; ++c) {
        open += "<ul id=\"news-left\"><li><a href=\"/n/" + std::to_string(c) + "\" title=\"" +
                (c + 1 == columns ? std::string("高职院校最后一条") : "普通" + std::to_string(c)) +
                "\">x</a><span><span>s</span><span>" + std::string(ownbytes, '9');
        close += "</span></span></li></ul>";
    }
    return "<html><body>" + open + close + "</body></html>";
}

// A list whose id is `idbytes` long, holding `items` empty li, then the news
// column with one matching item.
std::string hugeid(size_t idbytes, size_t items)
{
    return "<html><body><ul id=\"" + std::string(idbytes, 'n') + "\">" + repeated("<li>", items) +
           "</ul><ul id=\"news-left\"><li><a href=\"/last\" title=\"高职院校最后一条\">x</a>"
           "<span><span>s</span><span>2026-12-15</span></span></li></ul></body></html>";
}

// One tag of `count` attributes of three-character names, of which 226,981
// differ (a browser keeps the first of each).
std::string shortattributes(size_t count)
{
    const std::string names = "abcdefghijklmnopqrstuvwxyz0123456789_-.:!#$%&()*+,;?@[]^`{|}~";
    const size_t k = names.size();
    std::string page = "<html><body><p";
    page.reserve(count * 4 + 64);
    for (size_t n = 0; n < count; ++n) {
        page += ' ';
        page += names[n % k];
        page += names[n / k % k];
        page += names[n / k / k % k];
    }
    return page + ">x</p></body></html>";
}

// A page whose news column holds `items` new matching items, each title
// `titlebytes` long (at least 30) and told apart by `pass` and its number.
std::string matchingpage(size_t items, size_t titlebytes, size_t pass = 0)
{
    std::string page = "<html><head><title>t</title></head><body><ul id=\"news-left\">\n";
    for (size_t n = 0; n < items; ++n) {
        std::string title = "高职" + std::to_string(pass) + "-" + std::to_string(n) + " ";
        title += std::string(titlebytes > title.size() ? titlebytes - title.size() : 0, 'x');
        page += "<li><a href=\"/n/" + std::to_string(n) + ".html\" title=\"" + title +
                "\">x</a><span><span>s</span><span>2026-12-15</span></span></li>\n";
    }
    return page + "</ul></body></html>\n";
}

struct hostile {
    const char *name;
    std::vector<reply> script;
    const char *expected;  // in the diagnostic, or on the standard output
    long goalkb;
    double goalseconds;  // of the watcher's CPU time; of the clock, with `clock`
    bool clock = false;
};

int missed = 0;

void run(const hostile &h)
{
    // GNU time reports the peak of the watcher's own memory as it ends. (The
    // rusage that wait4 gives this program would count the memory of this
    // one too: posix_spawn lends it to the child until it runs the watcher.)
    tempdir scratch;
    const std::string peakfile = scratch.path() + "/peak";
    httpserver site(BENCHPORT, h.script);
    auto start = steady::now();
    // timeout ends a watcher that runs too long itself: were time killed,
    // the watcher would run on without it.
    watcher w({"/usr/bin/time", "-f", "%M %U %S", "-o", peakfile, "timeout", "--foreground",
               "-s", "KILL", "110", NOWAIT});
    outcome r = w.finish(120);
    double seconds = std::chrono::duration<double>(steady::now() - start).count();
    // "Command exited with ...", then the figures: peak kB, user and system
    // seconds.
    std::string report = readfile(peakfile);
    size_t lastline = report.find_last_of('\n', report.size() >= 2 ? report.size() - 2 : 0);
    long peakkb = 0;
    double user = 0, system = 0;
    std::sscanf(report.c_str() + (lastline == std::string::npos ? 0 : lastline + 1), "%ld %lf %lf",
                &peakkb, &user, &system);
    bool right = r.exitstatus == 1 && (r.err.find(h.expected) != std::string::npos ||
                                       r.out.find(h.expected) != std::string::npos);
    double spent = h.clock ? seconds : user + system;
    bool met = right && peakkb > 0 && peakkb <= h.goalkb && spent <= h.goalseconds;
    missed += !met;
    std::printf("%-44s %8ld kB %8.2f s %6.2f s CPU   goal <= %ld MiB, %.0f s%s   %s\n", h.name,
                peakkb, seconds, user + system, h.goalkb / 1024, h.goalseconds,
                h.clock ? "" : " of CPU", met ? "met" : "MISSED");
    std::string line = r.err.substr(0, r.err.find('\n'));
    if (!right)
        line = "unexpected: " + line;
    else if (r.out.find(h.expected) != std::string::npos)
        line = "its last item announced; then, on the next pass: " + line;
    std::printf("    %s\n", line.c_str());
}

// The bytes of the watcher's heap in use, one figure each time glibc's
// malloc_stats() wrote its report to the watcher's standard error.
std::vector<long> heapinuse(const std::string &err)
{
    std::vector<long> figures;
    const std::string total = "Total (incl. mmap):", inuse = "in use bytes     =";
    for (size_t at = err.find(total); at != std::string::npos; at = err.find(total, at + 1)) {
        size_t figure = err.find(inuse, at);
        if (figure != std::string::npos)
            figures.push_back(std::atol(err.c_str() + figure + inuse.size()));
    }
    return figures;
}

// Passes that each bring a new set of `items` matching titles of
// `titlebytes` bytes: what the watcher holds after pass `first` and after
// pass `last`, and so what each pass keeps. Its resident memory goes up and
// down with what glibc keeps of the blocks freed at the end of each pass;
// what the watcher itself keeps is its heap in use, which gdb reads by
// making it call malloc_stats() while it waits for the next page.
void keptperpass(size_t items, size_t titlebytes, size_t first, size_t last)
{
    std::atomic<pid_t> pid{0};
    long rss[2] = {-1, -1};
    auto start = steady::now();
    httpserver site(BENCHPORT, [&](size_t n) {
        if (n == first || n == last) {
            rss[n == last] = statuskb(pid, "VmRSS:");
            runtoend({"gdb", "-p", std::to_string(pid), "-batch", "-ex",
                      "call (void) malloc_stats()"});
        }
        return n < last ? page(matchingpage(items, titlebytes, n)) : page("");
    });
    watcher w(NOWAIT);
    pid = w.pid();
    outcome r = w.finish(600);
    double seconds = std::chrono::duration<double>(steady::now() - start).count();
    std::vector<long> heap = heapinuse(r.err);
    double passes = double(last - first);
    double perpass = heap.size() == 2 ? double(heap[1] - heap[0]) / passes : -1;
    bool met = r.exitstatus == 1 && heap.size() == 2 && perpass < 1024 * 1024;
    missed += !met;
    std::printf("%zu new titles of %zu bytes a pass, passes %zu to %zu (%.0f s):\n", items,
                titlebytes, first, last, seconds);
    if (heap.size() == 2)
        std::printf("    heap in use %ld to %ld bytes: %+.0f bytes kept a pass   goal < 1 MiB   "
                    "%s\n",
                    heap[0], heap[1], perpass, met ? "met" : "MISSED");
    else
        std::printf("    heap in use: not read (is gdb there?)   MISSED\n");
    std::printf("    resident memory %ld to %ld kB: %+.1f kB a pass\n", rss[0], rss[1],
                double(rss[1] - rss[0]) / passes);
}

// The openers that the watcher has started and that still run: its
// children, which nothing but the openers are.
size_t openersalive(pid_t pid)
{
    std::string children =
        readfile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    size_t count = 0;
    for (size_t i = 0; i < children.size(); ++i)
        count += children[i] != ' ' && (i + 1 == children.size() || children[i + 1] == ' ');
    return count;
}

// One pass over a page of `items` new matching items: the time from the
// watcher's start to its end, the openers it started, and the most of them
// alive at once, read from /proc every millisecond.
void launches(size_t items)
{
    httpserver site(BENCHPORT, {page(matchingpage(items, 40))});
    auto start = steady::now();
    watcher w(NOWAIT);
    size_t most = 0;
    while (w.running()) {
        most = std::max(most, openersalive(w.pid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outcome r = w.finish(120);
    double seconds = std::chrono::duration<double>(steady::now() - start).count();
    size_t started = w.opened().size();
    bool met = r.exitstatus == 1 && started == 20 && most <= 20 && seconds <= 5;
    missed += !met;
    std::printf("%-6zu new matching items, one pass: %zu openers started, at most %zu alive at "
                "once, %.2f s   goal <= 20, 5 s   %s\n",
                items, started, most, seconds, met ? "met" : "MISSED");
}

}  // namespace

// With arguments, only the hostile servers whose names hold one of them.
int main(int argc, char **argv)
try {
    const std::vector<std::string> only(argv + 1, argv + argc);
    auto chosen = [&](const std::string &name) {
        if (only.empty())
            return true;
        for (const std::string &part : only)
            if (name.find(part) != std::string::npos)
                return true;
        return false;
    };
    long floor;
    {
        watcher empty(EMPTYPROGRAM);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        floor = statuskb(empty.pid());
        empty.stop(SIGTERM);
    }
    std::printf("%-44s %11s %10s %10s\n", "", "peak VmHWM", "to the end", "its CPU");
    std::printf("%-44s %8ld kB\n", "empty program, same libraries", floor);

    const std::string block(64 * 1024, 'x');
    reply endless = chunked({}, block);
    reply announced{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                    "Content-Length: 10737418240\r\nConnection: close\r\n\r\n"};
    announced.endless = block;
    reply bomb = response(200, {{"Content-Type", "text/html"}, {"Content-Encoding", "gzip"}},
                          gzipzeros(size_t(1) << 30));
    reply trickle = chunked({}, "x");
    trickle.pausems = 500;
    reply dense = page(densemarkup(limit));
    // The worst for memory: GBK that decodes to half as much again, with a
    // NUL that makes the reader copy it once more.
    const std::string gbkunit = "<a x=" + repeated("\xD6\xD0\xCE\xC4", 4) + ">";  // 中文 x 4
    reply densegbk = page(std::string(1, '\0') + repeated(gbkunit, (limit - 1) / gbkunit.size()),
                          "text/html; charset=gbk");
    const size_t items = 30000;
    reply real = page(realpage(items));
    const char *large = "the page is larger than 16 MiB";
    // Bytes that do not decode, a NUL, and one attribute that holds them all:
    // each bad byte three bytes of U+FFFD.
    reply undecodable = page("<p title=\"" + std::string(limit - 64, '\xFF') +
                             std::string(1, '\0') + "\">x</p>");
    // The most of them the reader takes: 24 MiB of text.
    reply undecodable8 = page("<ul id=\"news-left\"><li><a href=\"/last\" title=\"高职院校最后一条\">"
                              "x</a><span><span>s</span><span>d</span></span></li></ul><p title=\"" +
                              std::string((8 << 20) - 256, '\xFF') + std::string(1, '\0') +
                              "\">x</p>");
    // Tags of 256 attributes, up to the size limit.
    std::string fullest = "<p";
    for (size_t n = 0; n < 256; ++n)
        fullest += " a" + std::to_string(n);
    fullest += ">";
    reply crowdedtags = page(repeated(fullest, limit / fullest.size()));
    const char *last = "高职院校最后一条";
    // The parse's bounds: its memory, its CPU time, the tree's nodes and
    // depth; which one a page meets first can depend on the machine.
    const char *refused = "read page: ";
    reply endlessredirect{"HTTP/1.1 302 Found\r\nLocation: /index.html\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n"};
    endlessredirect.endless = "10000\r\n" + block + "\r\n";
    reply held = response(302, {{"Location", "/next.html"}}, "");
    held.delayms = 25000;
    const std::string lastitem = "高职院校招生录取工作通知（第29999号）";

    std::string names255;
    for (size_t n = 0; n < 255; ++n)
        names255 += " a" + std::to_string(n);
    const hostile cases[] = {
        {"endless chunked body", {endless}, large, 64 * 1024, 60, true},
        {"gzip body of 1 MiB inflating to 1 GiB", {bomb}, large, 64 * 1024, 60, true},
        {"Content-Length of 10 GiB, then bytes", {announced}, large, 64 * 1024, 2, true},
        // The fetch's own 60 seconds, and the watcher's start before it.
        {"a byte every half second, for ever", {trickle}, "fetch", 64 * 1024, 61, true},
        // The same 60 seconds count every redirect of the fetch.
        {"three redirects, each after 25 s", {held, held, held}, "within 60 seconds", 64 * 1024,
         61, true},
        {"a redirect with an endless body, then a page", {endlessredirect, real}, lastitem.c_str(),
         256 * 1024, 5},
        {"16 MiB of dense mark-up <p x y z w>", {dense}, refused, 256 * 1024, 5},
        {"16 MiB of GBK mark-up <a x=...>, with a NUL", {densegbk}, refused, 256 * 1024, 5},
        {"real-shaped page, 30,000 items", {real}, lastitem.c_str(), 256 * 1024, 60},
        {"one 1 MiB date shared by 1,000 links", {page(shareddate(1 << 20, 1000))}, last,
         256 * 1024, 5},
        {"one 2 MiB date shared by 5,000 links", {page(shareddate(2 << 20, 5000))}, last,
         256 * 1024, 5},
        {"16 MiB not decoding, a NUL, one attribute", {undecodable}, "MiB of text", 256 * 1024, 5},
        {"8 MiB not decoding, a NUL, one attribute", {undecodable8}, "高职院校最后一条", 256 * 1024,
         5},
        {"16 MiB of tags of 256 bare attributes", {crowdedtags}, refused, 256 * 1024, 5},
        {"one tag of 150,000 bare attributes", {page(bareattributes(150000))}, refused,
         256 * 1024, 5},
        {"one tag of 500,000 bare attributes", {page(bareattributes(500000))}, refused,
         256 * 1024, 5},
        {"two columns of 40,000 items", {page(manycolumns(2, 40000))}, last, 256 * 1024, 5},
        {"40,000 columns of one item", {page(manycolumns(40000, 1))}, last, 256 * 1024, 5},
        {"one column of 95,000 items", {page(manycolumns(1, 95000))}, last, 256 * 1024, 5},
        {"16 MiB: one tag of 4,000,000 short names", {page(shortattributes(4000000))}, refused,
         256 * 1024, 5},
        // Each name written again is checked against the 255 before it.
        {"16 MiB: a tag of 255 names, then one 3.3M times",
         {page(depthstorm(0, 0) + "<p" + names255 + repeated(" a254", 3300000) + ">x</p>")},
         refused, 256 * 1024, 5},
        // 300,000 levels and 300,000 end tags of an element that is not open
        // (2.1 MB); 700,000 levels and end tags up to 16 MiB; then 509 and
        // 4,000 levels: each end tag is looked for through all the elements
        // open.
        {"300,000 nested i, 300,000 stray </x> (2.1 MB)", {page(depthstorm(300000, 300000))},
         refused, 256 * 1024, 5},
        {"16 MiB: 700,000 nested i, then 3.67 million </x>",
         {page(depthstorm(700000, (limit - 2100256) / 4))}, refused, 256 * 1024, 5},
        {"16 MiB: 509 nested i, then 4.19 million </x>",
         {page(depthstorm(509, (limit - 2048) / 4))}, refused, 256 * 1024, 5},
        {"16 MiB: 4,000 nested span, then 4.19 million </x>",
         {page(depthstorm(0, 0) + repeated("<span>", 4000) +
               repeated("</x>", (limit - 30000) / 4))},
         refused, 256 * 1024, 5},
        {"16 MiB: 509 nested, then </x...y> of 100 letters",
         {page(depthstorm(0, 0) + repeated("<" + std::string(100, 'x') + ">", 509) +
               repeated("</" + std::string(99, 'x') + "y>", (limit - 60000) / 103))},
         refused, 256 * 1024, 5},
        {"120 columns, each in the date before (15.6 MB)",
         {page(nesteddates(120, 130000))}, last, 256 * 1024, 5},
        {"a 2 MB id on a list of 100,000 li (2.4 MB)",
         {page(hugeid(2000000, 100000))}, last, 256 * 1024, 5},
        {"a 8.8 MB id on a list of 790,000 li (12 MB)",
         {page(hugeid(8840000, 790000))}, refused, 256 * 1024, 5},
    };
    std::printf("(the gzip body is %zu bytes; the real-shaped page %zu bytes)\n",
                bomb.raw.size(), real.raw.size());
    for (const hostile &h : cases)
        if (chosen(h.name))
            run(h);
    if (!only.empty())
        return missed ? 2 : 0;

    std::printf("\n");
    keptperpass(20000, 600, 10, 40);
    for (size_t items : {3000, 20000})
        launches(items);
    return missed ? 2 : 0;
} catch (const std::exception &e) {
    std::fprintf(stderr, "limits: %s\n", e.what());
    return 1;
}
