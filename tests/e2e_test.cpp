// The built watcher as a process, against a loopback HTTP server, with its
// output, exit status and the pages it opens observed.
#include <algorithm>
#include <csignal>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "encode.h"
#include "httpserver.h"
#include "newspages.h"
#include "process.h"
#include "waitfor.h"
#include "watcher.h"

namespace {

using list = std::vector<std::string>;
using namespace std::chrono_literals;

// Has no trailing slash, so a test can append a path that begins with one, and the fetch errors
// are expected to show the address in exactly this form before their colon.
const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
// The usual end of a run: when a script's replies are used up, the next fetch gets an empty body,
// and the watcher writes this line and exits with status 1. A test that expects it therefore also
// shows that nothing else went wrong before.
const std::string emptypage = "newswatch: read page: the page is empty\n";

// Compresses in one call, so the output buffer must be large enough from the start. Throws instead
// of returning a short result, since a damaged body would make a test fail for the wrong reason.
std::string gzip(const std::string &data)
{
    z_stream z{};
    // Window bits of 15 are the largest window, and the added 16 asks zlib for a gzip header and
    // trailer instead of its own, which is what Content-Encoding: gzip promises.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst case for incompressible data, and 32 more bytes are spare, so a
    // single deflate with Z_FINISH can reach the end of the stream.
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    // zlib's input pointer is not const by default, though deflate only reads through it.
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes really written. The result code is
    // looked at only after deflateEnd, so zlib's state is released on the failing path too.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate");
    return out;
}

// Changes the first occurrence only, so text that occurs twice needs two calls. Text that is not
// there throws: otherwise a changed fixture would leave a case running on an unmodified page and
// passing without testing anything.
std::string replace(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("no " + from + " in the text");
    return text.replace(at, from.size(), to);
}

// The fixture home page, and what the watcher makes of it.
const std::string home = fixture("home.html");
const std::string homeout = homeannounced();
// Uses root, which is ready by then because constants at namespace scope in one file are
// initialised in the order they are written.
const list homeopened = homelinks(root);

// One page is scripted, so the run is one full pass and then the fetch of the empty body that ends
// it.
TEST(watcher, firstPassAnnouncesAtOnceAndOpensEachPage)
{
    httpserver server(PORT, {page(home)});
    watcher w(WATCHER);
    outcome r = w.finish();

    EXPECT_EQ(r.out, homeout);  // the openers' noise goes nowhere near it
    // The openers are separate processes and may record their pages in any order, so the pages are
    // sorted before they are compared. The expected list has to be in sorted order already.
    EXPECT_EQ(sorted(w.opened()), homeopened);
    EXPECT_EQ(r.err, emptypage);
    EXPECT_EQ(r.exitstatus, 1);

    list heads;
    for (const request &q : server.requests())
        heads.push_back(q.head);
    // An ASSERT, because the checks below index heads[0], which must exist.
    ASSERT_EQ(heads.size(), 2u);  // the page, then the empty body that ended it
    EXPECT_EQ(heads[0].substr(0, heads[0].find("\r\n")), "GET / HTTP/1.1");
    // The line breaks at both ends are part of the match, so the header has to start its line and
    // hold exactly this value with nothing after it.
    EXPECT_NE(heads[0].find("\r\nUser-Agent: Mozilla/5.0(Windows NT 10.0; Win64; x64) "
                            "AppleWebKit/537.36 (KHTML, like Gecko) Chrome/84.0.4147.105 "
                            "Safari/537.36\r\n"),
              std::string::npos)
        << heads[0];
    EXPECT_EQ(heads[0].find("Cookie"), std::string::npos);
}

TEST(watcher, laterPassesComeAfterTheWaitAndAnnounceOnlyWhatIsNew)
{
    // Items are given as title, date and link. Titles with 高职 or 专科 are announced and 天气 is not,
    // so the weather item checks on two pages that an unwanted title stays silent.
    std::string first = column(item("高职一", "d1", "/1") + item("天气", "d2", "/2"));
    // 高职一 comes back with another date and another link. It must stay silent and /1b must stay
    // unopened, because an item is remembered by its title alone.
    std::string second = column(item("专科二", "d3", "/3") + item("高职一", "d1 changed", "/1b") +
                                item("天气", "d2", "/2"));
    // 高职一改 contains a title already announced but is not equal to it, so it counts as new: titles
    // are compared whole.
    std::string third = column(item("高职一改", "d4", "/4") + item("专科二", "d3", "/3"));
    // The second page is served twice, so the third pass finds nothing new and has to print
    // nothing.
    httpserver server(PORT, {page(first), page(second), page(second), page(third)});
    watcher w(WATCHER);
    outcome r = w.finish();

    EXPECT_EQ(r.out, "d1  高职一\n\nd3  专科二\n\nd4  高职一改\n\n");
    EXPECT_EQ(sorted(w.opened()), (list{root + "/1", root + "/3", root + "/4"}));
    EXPECT_EQ(r.err, emptypage);
    EXPECT_EQ(r.exitstatus, 1);
    std::vector<request> requests = server.requests();
    // Four scripted pages and the empty body that ended the run.
    ASSERT_EQ(requests.size(), 5u);
    // The wait between passes is one second. The limit is a little lower because the times are
    // those at which requests reached the server, and these can drift against the watcher's own
    // clock.
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i].at - requests[i - 1].at, 900ms) << "pass " << i + 1;
}

// Every case has to give the same output as the plain fixture, whatever bytes carried it. Together
// they fix the order of precedence: a byte-order mark beats the Content-Type header, and the
// header beats the page's meta.
TEST(watcher, decodesThePageByTheCharsetItIsSentIn)
{
    struct {
        const char *name;
        // The 1100 bytes of keywords push the charset meta past the first 1024 bytes, where a
        // browser's early scan for it stops. The NUL case gives its length of 5, one NUL and the
        // four characters of the tag, because a plain literal would end at the NUL and insert
        // nothing.
        std::string body, contenttype;
    } cases[] = {
        {"gb2312", encode(home, "GBK"), "text/html; charset=gb2312"},
        {"GBK, quoted and upper case", encode(home, "GBK"), "text/html; Charset=\"GBK\""},
        {"GB18030", encode(home, "GB18030"), "text/html;charset=GB18030"},
        {"no charset: the page's meta", encode(home, "GBK"), "text/html"},
        {"no Content-Type at all: the page's meta", encode(home, "GBK"), ""},
        {"no charset: the page's meta behind 1100 bytes of keywords",
         encode(replace(home, "<head>\n", "<head>\n<meta name=\"keywords\" content=\"" +
                                               std::string(1100, 'k') + "\" />\n"), "GBK"),
         "text/html"},
        {"UTF-8 despite the meta", home, "text/html; charset=utf-8"},
        {"a UTF-8 byte-order mark despite a gb2312 header", "\xEF\xBB\xBF" + home,
         "text/html; charset=gb2312"},
        {"a UTF-16 byte-order mark despite a utf-8 header", "\xFF\xFE" + encode(home, "UTF-16LE"),
         "text/html; charset=utf-8"},
        {"a NUL byte before the news", replace(encode(home, "GBK"), "<h2>", std::string("\0<h2>", 5)),
         "text/html; charset=gbk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        headerlist headers;
        // An empty type means that no Content-Type header is sent, which is a different case from
        // a header with an empty value.
        if (!c.contenttype.empty())
            headers.push_back({"Content-Type", c.contenttype});
        httpserver server(PORT, {response(200, headers, c.body)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, homeout);
        EXPECT_EQ(sorted(w.opened()), homeopened);
        EXPECT_EQ(r.err, emptypage);
    }
}

// Two passes of one run get pages in different encodings, so the charset found for the first must
// not be carried over to the second.
TEST(watcher, readsABig5PageAndACompressedOne)
{
    std::string big5 = "<ul id=\"news-left\"><li><a href=\"/b5.html\" title=\"臺灣旅游／觀光業研討會\">x</a>"
                       "<span><span>[新聞]</span><span>2026-12-05</span></span></li></ul>";
    std::string utf8 = column(item("旅游学院", "2026-12-06", "/gz.html"));
    // The gzip reply is sent whatever the request says, so its output shows only that the watcher
    // can unpack it. That the watcher asks for compression is checked on the request head at the
    // end.
    httpserver server(PORT,
                      {page(encode(big5, "BIG5"), "text/html; charset=big5"),
                       response(200, {{"Content-Type", "text/html; charset=utf-8"},
                                      {"Content-Encoding", "gzip"}},
                                gzip(utf8))});
    watcher w(WATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.out, "2026-12-05  臺灣旅游／觀光業研討會\n\n2026-12-06  旅游学院\n\n");
    EXPECT_EQ(r.err, emptypage);
    std::vector<request> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_NE(requests[0].head.find("Accept-Encoding: "), std::string::npos);
}

TEST(watcher, followsRedirectsToThePage)
{
    // The same server under another host name. Links opened with this host show that they were
    // resolved against the address after the redirect and not against the one first asked for.
    const std::string localhost = "http://localhost:" + std::to_string(PORT);
    // Twenty redirects to the same path and then the page make 21 replies, the longest chain that
    // must still succeed. The test after this one takes the first chain that is too long.
    std::vector<reply> twentyhops(20, response(302, {{"Location", "/"}}, ""));
    twentyhops.push_back(page(home));
    struct {
        const char *name;
        std::vector<reply> script;
        list opened;
    } cases[] = {
        {"to /index.html", {response(301, {{"Location", "/index.html"}}, "moved"), page(home)},
         homeopened},
        // the links resolve against the address the page came from
        {"through two hops to a full address",
         {response(302, {{"Location", root + "/a/"}}, ""),
          response(301, {{"Location", localhost + "/b.html"}}, ""), page(home)},
         homelinks(localhost)},
        {"through twenty hops, as many as a browser follows", twentyhops, homeopened},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, c.script);
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, homeout);
        EXPECT_EQ(sorted(w.opened()), c.opened);
        EXPECT_EQ(r.err, emptypage);
    }
}

TEST(watcher, endsWhenARedirectLeadsNowhereItMayGo)
{
    // With a limit of 20, the twenty-first redirect is the one refused. The twenty-second is
    // spare, so a watcher that followed one hop too many would get another redirect and not the
    // empty body, which ends a run with a different message.
    struct {
        const char *name;
        std::vector<reply> script;
        const char *reason;
    } cases[] = {
        {"to another scheme", {response(302, {{"Location", "ftp://127.0.0.1/x"}}, "")}, "ftp"},
        {"round in a circle", std::vector<reply>(22, response(302, {{"Location", "/"}}, "")),
         "more than 20 redirects"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, c.script);
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exitstatus, 1);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. The address in the message is the one the watcher was built for, not the hop
        // that failed.
        EXPECT_EQ(r.err.rfind("newswatch: fetch " + root + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

// The watcher's own address is plain http, so the https server can be reached only through a
// redirect.
TEST(watcher, refusesAnHttpsServerWhoseCertificateItCannotTrust)
{
    // An https server with a self-signed certificate, reached by a redirect.
    tempdir scratch;
    std::string cert = scratch.path() + "/cert.pem", key = scratch.path() + "/key.pem";
    ASSERT_TRUE(runtoend({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                          "-keyout", key, "-out", cert}));
    // A second port, because the redirecting server already holds PORT while this one runs.
    const int tlsport = PORT + 1;
    std::string script =
        "import http.server, ssl\n"
        "s = http.server.HTTPServer(('127.0.0.1', " + std::to_string(tlsport) + "), "
        "http.server.SimpleHTTPRequestHandler)\n"
        "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "c.load_cert_chain('" + cert + "', '" + key + "')\n"
        "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
        "s.serve_forever()\n";
    background tls({"python3", "-c", script});
    // Without this wait the watcher could arrive before Python listens and fail with a refused
    // connection, which has the same message prefix but says nothing about certificates.
    ASSERT_TRUE(waitfor([&] { return listening(tlsport); }));

    std::string https = "https://127.0.0.1:" + std::to_string(tlsport) + "/";
    httpserver server(PORT, {response(302, {{"Location", https}}, "")});
    watcher w(WATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitstatus, 1);
    EXPECT_EQ(r.err.rfind("newswatch: fetch " + root + ": ", 0), 0u) << r.err;
    // The reason is worded by the libraries below the watcher, so one word that identifies the
    // cause is looked for and not the full text.
    EXPECT_NE(r.err.find("certificate"), std::string::npos) << r.err;
}

// The status code does not decide what happens to a page. The 404 holds an item, which is
// announced; the 500 holds none, so its pass prints nothing and the watcher goes on to the third
// page.
TEST(watcher, readsAnErrorPageLikeAnyOther)
{
    std::string notfound = column(item("高职404", "d", "/404"));
    std::string servererror = "<html><body><h1>500 Internal Server Error</h1></body></html>";
    httpserver server(PORT, {response(404, {{"Content-Type", "text/html"}}, notfound),
                             response(500, {{"Content-Type", "text/html"}}, servererror),
                             page(column(item("专科", "d2", "/2")))});
    watcher w(WATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.out, "d  高职404\n\nd2  专科\n\n");
    EXPECT_EQ(sorted(w.opened()), (list{root + "/2", root + "/404"}));
    EXPECT_EQ(r.err, emptypage);
    // Three scripted pages and the closing empty body: neither error status ended the run early.
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST(watcher, endsWithOneLineOnStandardErrorWhenAPassFails)
{
    std::string good = column(item("高职", "d", "/1"));
    struct {
        const char *name;
        std::vector<reply> script;
        // False leaves the port without a server, which is how the refused connection is produced.
        bool listening;
        // err is compared as a prefix. Where a case gives the full line with its line break, the
        // count of line breaks below makes the match exact.
        std::string out, err;
    } cases[] = {
        {"an empty body", {page("")}, true, "", emptypage},
        {"an empty body with an error status", {response(404, {}, "")}, true, "", emptypage},
        {"a body of blanks", {page(" \r\n ")}, true, "",
         "newswatch: read page: no HTML document could be built from it\n"},
        {"an empty body after good passes", {page(good), page(good), page(good)}, true,
         "d  高职\n\n", emptypage},
        // After the address comes libcurl's reason, in libcurl's own words,
        // which change from one release to the next.
        {"a connection refused", {}, false, "", "newswatch: fetch " + root + ": "},
        {"a body broken off", {{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<html><body>"}},
         true, "", "newswatch: fetch " + root + ": "},
        {"a connection closed before any answer", {{""}}, true, "",
         "newswatch: fetch " + root + ": "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Held by pointer so that it can stay empty. When there is one, it must be listening
        // before the watcher starts, since the first fetch comes at once.
        std::unique_ptr<httpserver> server;
        if (c.listening)
            server = std::make_unique<httpserver>(PORT, c.script);
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.exitstatus, 1);
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        // Exactly one line break: the failure is told once, and no library adds lines of its own.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// The largest page the watcher takes, and what it says of a larger one.
const size_t limit = 16 << 20;
// The text says 16 MiB because limit is 16 << 20, or 16,777,216 bytes; the two have to be changed
// together.
const std::string toolarge = "newswatch: fetch " + root + ": the page is larger than 16 MiB\n";

// A news page of exactly `bytes` bytes: paragraphs of filler, and then the
// news column, so that only a page read to its end shows an item.
std::string pageofsize(const std::string &items, size_t bytes)
{
    // The page without filler is built first, so that its size can be taken off the target. The
    // target must exceed that size by at least 3, because the subtraction is unsigned and the last
    // paragraph needs 3 bytes for its tag.
    std::string page = column(items);
    std::string filler;
    size_t left = bytes - page.size();
    // A full paragraph is 3 bytes of tag and 1020 dots. Stopping at 1100 leaves between 78 and
    // 1100 bytes for the last one, so its dot count cannot go below zero. With 2200 bytes to fill:
    // two paragraphs of 1023, then one of 154.
    for (; left > 1100; left -= 1023)
        filler += "<p>" + std::string(1020, '.');
    filler += "<p>" + std::string(left - 3, '.');
    // The marker is put back behind the filler, so the page grows by the filler's length alone and
    // comes out at the requested size.
    return replace(page, "<ul id=", filler + "<ul id=");
}

TEST(watcher, takesAPageUpToItsSizeLimitAndNoMore)
{
    std::string full = pageofsize(item("高职", "d", "/1"), limit);
    std::string over = pageofsize(item("高职", "d", "/1"), limit + 1);
    // Checks the helper itself: if it were a byte off, the cases on either side of the limit would
    // no longer test the limit.
    ASSERT_EQ(full.size(), limit);
    // Lets the limit be tested on what a body unpacks to, not on the bytes sent.
    auto gzipped = [](const std::string &body) {
        return response(200, {{"Content-Type", "text/html"}, {"Content-Encoding", "gzip"}},
                        gzip(body));
    };
    std::string block(64 * 1024, 'x');
    // A raw reply, because its announced length of 10,737,418,240 bytes (10 GiB) is not the length
    // of a body held in memory; the block is set as its endless body.
    reply announced{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                    "Content-Length: 10737418240\r\nConnection: close\r\n\r\n"};
    announced.endless = block;
    const std::string read = "d  高职\n\n";
    struct {
        const char *name;
        reply answer;
        // Each case over the size limit expects empty output, though its page may hold an item: a
        // page that is too large is refused whole and not read up to the limit. The last case
        // keeps within the size and fails on the memory its parsed tree needs.
        std::string out, err;
    } cases[] = {
        {"the largest, with its length", page(full), read, emptypage},
        {"the largest, in chunks", chunked({full.substr(0, 12345), full.substr(12345)}), read,
         emptypage},
        {"the largest, compressed", gzipped(full), read, emptypage},
        {"one byte more, with its length", page(over), "", toolarge},
        {"one byte more, in chunks", chunked({over.substr(0, 12345), over.substr(12345)}), "",
         toolarge},
        {"an endless body in chunks", chunked({}, block), "", toolarge},
        {"a length of 10 GiB", announced, "", toolarge},
        {"a small body that inflates to 64 MiB", gzipped(std::string(64 << 20, ' ')), "",
         toolarge},
        {"dense mark-up within the size", page(densemarkup(limit)), "",
         "newswatch: read page: the page's tree takes the parser more than 160 MiB\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {c.answer});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exitstatus, 1);
        // The pages within the limit hold a single item, so the opened list has at most one entry
        // and needs no sorting.
        EXPECT_EQ(w.opened(), c.out.empty() ? list{} : list{root + "/1"});
    }
}

TEST(watcher, endsWhenAnAnnouncedItemHasNoDateOrLink)
{
    // The second item has no date span and the third no link: the dates and
    // the links run out before the titles do.
    std::string nodate = column(item("天气", "d1", "/1") +
                                "<li><a href=\"/2\" title=\"高职\">x</a></li>");
    // Both titles here match, so the first item is announced and opened before the second fails.
    std::string nolink = column(item("专科", "d1", "/1") +
                                "<li><a title=\"高职\">x</a><span><span>s</span><span>d2</span></span></li>");
    struct {
        const char *name;
        // Item numbers count from 1 and include items that are not announced: in the first case
        // item 1 is the weather, and the failing item is still number 2. In the second case d2 is
        // printed although its link is missing, because the announcement is written before the
        // link is needed.
        std::string page, out, err;
        list opened;
    } cases[] = {
        {"no date", nodate, "", "newswatch: announce: no date for item 2", {}},
        {"no link", nolink, "d1  专科\n\nd2  高职\n\n", "newswatch: announce: no link for item 2",
         {root + "/1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(c.page)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.exitstatus, 1);
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_EQ(w.opened(), c.opened);
        // The failure ends the watcher within its first pass, so there is no second request.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

TEST(watcher, announcesEachItemWithItsOwnDateAndLink)
{
    // An irregular item, then a regular one: each shows its own date and
    // opens its own page.
    std::string after = item("专科二", "2026-12-07", "/2");
    // The regular item comes last on purpose. If titles, dates and links were gathered in three
    // separate lists and paired by position, a part missing from the first item would shift the
    // second item's date or link, and the output would show it. Two links in one item both take
    // that item's date.
    struct {
        const char *name;
        std::string items, out;
        list opened;
    } cases[] = {
        {"a picture link without a title",
         "<li><a href=\"/pic.html\"><img src=\"/p.jpg\"></a><span><span>[图片]</span>"
         "<span>2026-12-09</span></span></li>\n" + after,
         "2026-12-07  专科二\n\n", {root + "/2"}},
        {"an item without a date",
         "<li><a href=\"/0\" title=\"天气\">天气</a></li>\n" + after,
         "2026-12-07  专科二\n\n", {root + "/2"}},
        {"a date in mark-up",
         "<li><a href=\"/1\" title=\"高职一\">x</a><span><span>[要闻]</span>"
         "<span>2026-<b>12</b>-08</span></span></li>\n" + after,
         "2026-12-08  高职一\n\n2026-12-07  专科二\n\n", {root + "/1", root + "/2"}},
        {"two links in one item",
         "<li><a href=\"/1\" title=\"高职一\">x</a> <a href=\"/1b\" title=\"高职一附件\">y</a>"
         "<span><span>[要闻]</span><span>2026-12-08</span></span></li>\n" + after,
         "2026-12-08  高职一\n\n2026-12-08  高职一附件\n\n2026-12-07  专科二\n\n",
         {root + "/1", root + "/1b", root + "/2"}},
        {"a pinned item without a link",
         "<li><a title=\"置顶：天气\">x</a><span><span>[置顶]</span><span>2026-12-09</span></span></li>\n" +
             after,
         "2026-12-07  专科二\n\n", {root + "/2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(column(c.items))});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(sorted(w.opened()), c.opened);
        EXPECT_EQ(r.err, emptypage);
    }
}

TEST(watcher, opensALinkWithTheQueryInThePagesEncoding)
{
    // A list page's links whose query holds Chinese, as GBK and Big5 sites
    // have them: the query in the page's encoding, the path in UTF-8.
    const std::string late = "<meta name=\"keywords\" content=\"" + std::string(1100, 'k') + "\">";
    struct {
        const char *name;
        std::string body, contenttype;
        // 高职 in a query is %B8%DF%D6%B0 in GBK, but %E9%AB%98%E8%81%8C in UTF-8. A character the
        // encoding lacks becomes a percent-encoded decimal reference: U+4E13 is 19987, so Big5
        // gives %26%2319987%3B. The Big5 titles write such characters as references too, and 要闻 is
        // replaced twice, once for each item.
        list opened;
    } cases[] = {
        {"GBK, named in the Content-Type",
         encode(column(item("高职一", "d1", "list.asp?lb=高职") + item("专科二", "d2", "/新闻/b.asp?lb=专科")),
                "GBK"),
         "text/html; charset=gbk",
         {root + "/%E6%96%B0%E9%97%BB/b.asp?lb=%D7%A8%BF%C6", root + "/list.asp?lb=%B8%DF%D6%B0"}},
        {"GBK, named late in the head",
         encode(replace(column(item("高职一", "d1", "list.asp?lb=高职&amp;x=&#x1F600;") +
                               item("专科二", "d2", "b.asp?lb=专科")),
                        "<title>", late + "<meta charset=gb2312><title>"),
                "GBK"),
         "text/html", {root + "/b.asp?lb=%D7%A8%BF%C6", root + "/list.asp?lb=%B8%DF%D6%B0&x=%26%23128512%3B"}},
        // (item()'s [要闻] in the traditional form that Big5 has)
        {"Big5", encode(replace(replace(column(item("高&#x804C;一", "d1", "list.asp?lb=高職") +
                                               item("&#x4E13;科二", "d2", "b.asp?lb=&#x4E13;")),
                                        "要闻", "要聞"),
                                "要闻", "要聞"),
                        "BIG5"),
         "text/html; charset=big5", {root + "/b.asp?lb=%26%2319987%3B", root + "/list.asp?lb=%B0%AA%C2%BE"}},
        {"UTF-8", column(item("高职一", "d1", "list.asp?lb=高职") + item("专科二", "d2", "b.asp?lb=专科")),
         "text/html; charset=utf-8",
         {root + "/b.asp?lb=%E4%B8%93%E7%A7%91", root + "/list.asp?lb=%E9%AB%98%E8%81%8C"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(c.body, c.contenttype)});
        watcher w(WATCHER);
        outcome r = w.finish();
        // The titles are the same in every case, so only the opened addresses depend on the
        // encoding.
        EXPECT_EQ(r.out, "d1  高职一\n\nd2  专科二\n\n");
        EXPECT_EQ(sorted(w.opened()), c.opened);
        EXPECT_EQ(r.err, emptypage);
    }
}

TEST(watcher, opensFullAddressesAsTheyAreAndNoOtherSchemes)
{
    // The javascript link is announced like the others but must not be opened. The third link is
    // relative, so its Chinese is percent-encoded as UTF-8 and its blank becomes %20.
    httpserver server(PORT, {page(column(item("高职一", "d1", "https://other.example.org/a.html") +
                                         item("高职二", "d2", "javascript:alert(1)") +
                                         item("高职三", "d3", "新闻/3 a.html")))});
    watcher w(WATCHER);
    outcome r = w.finish();
    EXPECT_EQ(r.out, "d1  高职一\n\nd2  高职二\n\nd3  高职三\n\n");
    // The expected list is sorted by the same helper, so the order does not depend on how http and
    // https addresses compare.
    EXPECT_EQ(sorted(w.opened()), sorted({"https://other.example.org/a.html",
                                           root + "/%E6%96%B0%E9%97%BB/3%20a.html"}));
    EXPECT_EQ(r.err, emptypage);
}

TEST(watcher, announcesALinkTooLongToOpenAndGoesOn)
{
    // Linux takes at most 128 KiB, its NUL included, in one argument of a
    // program it starts: the opener of a longer address never starts. The
    // item is announced all the same, and the items after it are announced
    // and opened.
    const std::string atlimit = "/" + std::string(131071 - root.size() - 1, 'a');
    const std::string overlimit = atlimit + "a";
    struct {
        const char *name;
        std::string link;
        // The short link to /2 is in every case, since it shows that the pass went on after the
        // opener that could not start.
        list opened;
    } cases[] = {
        {"the longest address an opener takes", atlimit,
         sorted({root + atlimit, root + "/2"})},
        {"one byte more", overlimit, {root + "/2"}},
        {"200 KB", "/" + std::string(200000, 'a'), {root + "/2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(column(item("高职一", "d1", c.link) +
                                             item("高职二", "d2", "/2")))});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "d1  高职一\n\nd2  高职二\n\n");
        EXPECT_EQ(sorted(w.opened()), c.opened);
        EXPECT_EQ(r.err, emptypage);
    }
}

// Title and date are both text from the page, so both carry controls here. ESC begins a terminal
// sequence, BEL ends a title sequence, and the bytes C2 9B are U+009B, a one-character form of ESC
// and the bracket.
TEST(watcher, neverWritesControlCharactersToTheTerminal)
{
    httpserver server(PORT, {page(column(item("\x1B]0;owned\x07\x1B[2J高职\xC2\x9B", "\x1B[31m12-01",
                                              "/1")))});
    watcher w(WATCHER);
    outcome r = w.finish();
    // The controls reach the watcher, as they reach a browser, and are
    // replaced there.
    EXPECT_EQ(r.out, "\xEF\xBF\xBD[31m12-01  \xEF\xBF\xBD]0;owned\xEF\xBF\xBD\xEF\xBF\xBD[2J高职"
                     "\xEF\xBF\xBD\n\n");
    // With the two bytes gone, what remains of a sequence, such as [2J, is plain text to the
    // terminal.
    EXPECT_EQ(r.out.find_first_of("\x1B\x07"), std::string::npos);
    EXPECT_EQ(r.err, emptypage);
}

// Both outputs fail when they are written to, one because its reader is gone and one for lack of
// space. The watcher has to report this itself, with the system's text for the error.
TEST(watcher, reportsAnAnnouncementThatCannotBeWritten)
{
    struct {
        const char *name;
        outputto out;
        const char *reason;
    } cases[] = {
        {"a closed pipe", outputto::closedpipe, "Broken pipe"},
        {"a full disk", outputto::devfull, "No space left on device"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(home)});
        watcher w(WATCHER, c.out);
        outcome r = w.finish();
        // A write to a closed pipe raises SIGPIPE, which by default kills the process silently.
        // Zero here means that the watcher survived it and could report the error.
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitstatus, 1);
        EXPECT_EQ(r.err, std::string("newswatch: write to standard output: ") + c.reason + "\n");
        // No page may be opened for an announcement that was not delivered, so the write must have
        // been carried out and checked before the openers start.
        EXPECT_EQ(w.opened().size(), 0u);
    }
}

TEST(watcher, betweenPassesHasWrittenEverythingAndLeftNoZombies)
{
    // The second answer is held back, so the watcher is still alive, between
    // passes, after its openers have ended.
    reply held = page(home);
    // Much longer than the checks below need, so the watcher is still waiting for this answer
    // while they look at it.
    held.delayms = 30000;
    httpserver server(PORT, {page(home), held});
    watcher w(WATCHER);
    // Asking for the page again, it has ended the first pass and the wait.
    ASSERT_TRUE(waitfor([&] { return server.requests().size() == 2; }));
    EXPECT_EQ(w.outsofar(), homeout);  // flushed, though the watcher lives on
    EXPECT_EQ(sorted(w.opened()), homeopened);
    // An opener that has ended stays a zombie until its parent collects it, and a watcher that
    // runs for days would pile them up.
    EXPECT_EQ(w.zombies(), 0);
    w.stop(SIGTERM);
}

TEST(watcher, startsEachOpenerInASessionOfItsOwn)
{
    // Ctrl-C and a closed terminal, meant for the watcher, stop at its session.
    reply held = page(home);
    // Keeps the watcher alive while its session is looked up: getsid needs a process that still
    // exists.
    held.delayms = 4000;
    httpserver server(PORT, {page(home), held});
    watcher w(WATCHER);
    list sessions = w.openersessions(4);
    // The home page gives four announcements and so four openers. Fewer would let the loop below
    // pass without having compared them all.
    ASSERT_EQ(sessions.size(), 4u);
    const std::string own = std::to_string(::getsid(w.pid()));
    for (const std::string &s : sessions)
        EXPECT_NE(s, own);
    // Four different sessions: it is not enough that the openers share one session apart from the
    // watcher's.
    EXPECT_EQ(std::set<std::string>(sessions.begin(), sessions.end()).size(), 4u);
    w.stop(SIGTERM);
}

TEST(watcher, runsItsFirstPassAtOnceAndEndsOnCtrlCWhileItWaits)
{
    // A watcher with the real ten-minute wait: the first pass cannot be
    // mistaken for one that comes after a wait.
    httpserver server(PORT, {page(home)});
    // A separate program, because the wait is built in and not given at the start.
    watcher w(LONGWATCHER);
    EXPECT_EQ(sorted(w.openedsofar(4)), homeopened);
    // The output is polled for, since it reaches the test through another process and need not
    // have arrived at the moment the last page was opened.
    EXPECT_TRUE(waitfor([&] { return w.outsofar() == homeout; })) << w.outsofar();
    outcome r = w.stop(SIGINT);
    // The process must have died of the signal itself and not have turned it into an ordinary
    // exit, so that a shell can see it was interrupted.
    EXPECT_EQ(r.signal, SIGINT);
    EXPECT_EQ(r.out, homeout);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sorted(w.opened()), homeopened);
    // A single request shows that the signal arrived during the long wait and that no second pass
    // had begun.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(watcher, endsOnCtrlCWhileItWaitsForThePage)
{
    reply held = page(home);
    // The answer would come long after the signal, so the watcher can end in time only if the
    // signal breaks off a transfer in progress.
    held.delayms = 30000;
    httpserver server(PORT, {page(home), held});
    watcher w(WATCHER);
    // past the one-second wait, asking for the page again
    ASSERT_TRUE(waitfor([&] { return server.requests().size() == 2; }));
    outcome r = w.stop(SIGINT);
    EXPECT_EQ(r.signal, SIGINT);  // not the kill that comes if it goes on
    EXPECT_EQ(r.out, homeout);
    EXPECT_EQ(sorted(w.opened()), homeopened);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(watcher, readsNoBodyOfARedirect)
{
    // A redirect whose body never ends, and one that announces 10 GiB: the
    // watcher goes on to the page at once, and reads neither body.
    std::string block(64 * 1024, 'x');
    reply endless{"HTTP/1.1 302 Found\r\nLocation: /index.html\r\n"
                  "Transfer-Encoding: chunked\r\n\r\n"};
    // The chunk size is written in hexadecimal: 10000 is 65,536, the 64 KiB of the block. The two
    // must agree, or the chunked coding would be malformed and the transfer would fail for that
    // reason.
    endless.endless = "10000\r\n" + block + "\r\n";
    reply announced{"HTTP/1.1 301 Moved Permanently\r\nLocation: /index.html\r\n"
                    "Content-Length: 10737418240\r\n\r\n"};
    announced.endless = block;
    struct {
        const char *name;
        reply redirect;
    } cases[] = {
        {"an endless body in chunks", endless},
        {"a length of 10 GiB", announced},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {c.redirect, page(home)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, homeout);
        EXPECT_EQ(sorted(w.opened()), homeopened);
        EXPECT_EQ(r.err, emptypage);
        std::vector<request> requests = server.requests();
        // The redirect, the page it leads to and the closing empty body. A watcher that waited for
        // the redirect's body to end would not get to the second request.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].head.substr(0, requests[1].head.find("\r\n")),
                  "GET /index.html HTTP/1.1");
    }
}

TEST(watcher, resolvesLinksAsTheBrowserDoesForThatPage)
{
    // Puts the extra tags inside the head, straight after the title. replace throws if the page
    // has no such title, so a case cannot run without its <base>.
    auto withhead = [](const std::string &head, const std::string &items) {
        return replace(column(items), "<title>t</title>", "<title>t</title>" + head);
    };
    // From /portal/index.html the first link resolves to /portal/info/1.htm and the second, one
    // folder up, to /up.htm. Resolved against the root, the first would lose its /portal.
    const std::string portal =
        column(item("高职一", "d1", "info/1.htm") + item("专科二", "d2", "../up.htm"));
    const std::string links = item("高职一", "d1", "a.html") + item("专科二", "d2", "/b.html");
    struct {
        const char *name;
        std::vector<reply> script;
        // The last case resolves in two steps: the base news/ against /portal/, where the redirect
        // led, gives /portal/news/, and a.html is then taken from there. The link /b.html starts
        // at the root and keeps only the host of the base.
        list opened;
    } cases[] = {
        {"after a redirect, against where the page came from",
         {response(302, {{"Location", "/portal/index.html"}}, ""), page(portal)},
         {root + "/portal/info/1.htm", root + "/up.htm"}},
        {"under <base href>", {page(withhead("<base href=\"/sub/\">", links))},
         {root + "/b.html", root + "/sub/a.html"}},
        {"<base target> alone changes nothing", {page(withhead("<base target=_blank>", links))},
         {root + "/a.html", root + "/b.html"}},
        {"the first <base> that has an href",
         {page(withhead("<base target=_blank><base href=\"/one/\"><base href=\"/two/\">", links))},
         {root + "/b.html", root + "/one/a.html"}},
        {"a relative base, after a redirect",
         {response(301, {{"Location", "/portal/"}}, ""),
          page(withhead("<base href=\"news/\">", links))},
         {root + "/b.html", root + "/portal/news/a.html"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, c.script);
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "d1  高职一\n\nd2  专科二\n\n");
        EXPECT_EQ(sorted(w.opened()), c.opened);
        EXPECT_EQ(r.err, emptypage);
    }
}

TEST(watcher, watchesAListPageBelowTheRootAndResolvesItsLinksThere)
{
    // A watcher built for http://127.0.0.1:PORT/xwzx/tzgg.htm?lb=1: it asks
    // for that page, and the page's relative links open as the browser opens
    // them from it, or from where a redirect took the fetch.
    const std::string links = item("高职一", "d1", "../info/1.htm") + item("专科二", "d2", "2026/2.htm") +
                              item("旅游三", "d3", "/3.htm") + item("高职四", "d4", "?id=4");
    struct {
        const char *name;
        std::string redirect;  // where the list page sends the fetch, if anywhere
        // requested holds the paths in the order they are expected, and the last of them is the
        // one that gets the list page.
        list requested, opened;
    } cases[] = {
        {"the list page itself", "", {"/xwzx/tzgg.htm?lb=1"},
         {root + "/info/1.htm", root + "/xwzx/2026/2.htm", root + "/3.htm",
          root + "/xwzx/tzgg.htm?id=4"}},
        {"after a redirect to another folder", "/xwzx/tzgg/index.htm",
         {"/xwzx/tzgg.htm?lb=1", "/xwzx/tzgg/index.htm"},
         {root + "/xwzx/info/1.htm", root + "/xwzx/tzgg/2026/2.htm", root + "/3.htm",
          root + "/xwzx/tzgg/index.htm?id=4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the server, so it outlives the thread whose callback counts with it.
        size_t served = 0;  // by the server's thread alone
        httpserver server(PORT, replyto([&](const std::string &head) {
            // Takes the path out of the request line: it starts after the four characters of "GET
            // " and runs to the next blank, so "GET /a HTTP/1.1" gives /a.
            std::string path = head.substr(4, head.find(' ', 4) - 4);
            if (++served > c.requested.size())
                return page("");  // ends the watcher
            if (path == "/xwzx/tzgg.htm?lb=1" && !c.redirect.empty())
                return response(302, {{"Location", c.redirect}}, "");
            if (path == c.requested.back())
                return page(column(links));
            // An address that was not expected gets a page with an item that would be announced,
            // so a wrong request shows in the output as well as in the list of requests.
            return response(404, {}, column(item("高职错", "d0", "/wrong")));
        }));
        watcher w(LISTPAGEWATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, "d1  高职一\n\nd2  专科二\n\nd3  旅游三\n\nd4  高职四\n\n");
        EXPECT_EQ(sorted(w.opened()), sorted(c.opened));
        EXPECT_EQ(r.err, emptypage);
        list paths;
        for (const request &q : server.requests())
            paths.push_back(q.head.substr(0, q.head.find("\r\n")));
        list expected;
        for (const std::string &p : c.requested)
            expected.push_back("GET " + p + " HTTP/1.1");
        // One more than the expected paths, for the fetch that got the empty page. It is removed
        // before the lists are compared.
        ASSERT_EQ(paths.size(), expected.size() + 1);
        paths.pop_back();  // the empty page that ended it
        EXPECT_EQ(paths, expected);
    }
}

TEST(watcher, showsEachAnnouncementOnOneLine)
{
    // A line break in a title or a date is one blank; the title is matched
    // and remembered as the page has it, so two titles that differ only in
    // their line breaks are two items, each announced once.
    struct {
        const char *name;
        // The counts of blanks matter. Two blanks part date and title, so a line break after the
        // date makes three. LF LF becomes two blanks, but CR LF becomes one, whether it stands in
        // the page's bytes or in character references.
        std::string items, out;
    } cases[] = {
        {"a forged second announcement, from character references",
         item("旅游&#10;&#10;2099-12-31  专科招生&#13;", "2026-12-01", "/1"),
         "2026-12-01  旅游  2099-12-31  专科招生 \n\n"},
        {"line breaks in the page's own bytes",
         item("高职\n一", "2026-12-01\r\n", "/1") + item("高职\r二", "\n2026-12-02", "/2") +
             item("高职\r\n三", "2026-12-03", "/3"),
         "2026-12-01   高职 一\n\n 2026-12-02  高职 二\n\n2026-12-03  高职 三\n\n"},
        {"LINE SEPARATOR and PARAGRAPH SEPARATOR",
         item("高职\xE2\x80\xA8" "一\xE2\x80\xA8" "二", "2026-12-01\xE2\x80\xA9", "/1"),
         "2026-12-01   高职 一 二\n\n"},
        // The parser reads a control character (NEL among them) as U+FFFD.
        {"NEL", item("高职\xC2\x85" "一", "2026-12-01", "/1"), "2026-12-01  高职\xEF\xBF\xBD一\n\n"},
        // (&#x85; is not NEL: a browser reads it as windows-1252's 0x85, …)
        {"LINE and PARAGRAPH SEPARATOR, CR LF, from character references",
         item("高职&#x2028;一&#8233;二&#13;&#10;", "2026-12-01", "/1"),
         "2026-12-01  高职 一 二 \n\n"},
        {"tabs and blanks as the page has them",
         item("高职\t 一", "\t2026-12-01 ", "/1"), "\t2026-12-01   高职\t 一\n\n"},
        {"titles that differ only in their line breaks",
         item("高职&#10;一", "d1", "/1") + item("高职&#13;一", "d2", "/2") + item("高职 一", "d3", "/3"),
         "d1  高职 一\n\nd2  高职 一\n\nd3  高职 一\n\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = column(c.items);
        // The page is served twice to show that the titles are remembered with their line breaks:
        // a title stored in one form and looked up in another would be announced again in the
        // second pass.
        httpserver server(PORT, {page(p), page(p)});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, emptypage);
        EXPECT_EQ(server.requests().size(), 3u);
    }
}

TEST(watcher, readsAUtf16PageWithALoneSurrogateInStep)
{
    // One U+FFFD for the lone surrogate, and every later unit read right:
    // the title after it announced with its own date.
    const std::string fffd = "\xEF\xBF\xBD";
    // MARK is a plain placeholder that goes through the encoding with the rest. The surrogate
    // takes its place only afterwards, as raw bytes, because a lone surrogate is not valid text to
    // encode.
    const std::string p = column(item("高职MARK一", "2026-12-01", "/1") +
                                 item("专科二", "2026-12-02", "/2"));
    const std::string out = "2026-12-01  高职" + fffd + "一\n\n2026-12-02  专科二\n\n";
    struct {
        const char *name;
        const char *encoding;
        // Built with an explicit length of 2, because one of the two bytes is a NUL and would cut
        // a plain literal short.
        std::string bom, surrogate;
    } cases[] = {
        {"a lead surrogate, little-endian", "UTF-16LE", "\xFF\xFE", std::string("\x00\xD8", 2)},
        {"a trail surrogate, little-endian", "UTF-16LE", "\xFF\xFE", std::string("\x00\xDC", 2)},
        {"a lead surrogate, big-endian", "UTF-16BE", "\xFE\xFF", std::string("\xD8\x00", 2)},
        {"a trail surrogate, big-endian", "UTF-16BE", "\xFE\xFF", std::string("\xDC\x00", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The placeholder is encoded as well, so it can be found among the UTF-16 bytes. Eight
        // bytes are replaced by two, an even number in both cases, so the units after it stay
        // aligned.
        std::string body = c.bom + replace(encode(p, c.encoding), encode("MARK", c.encoding),
                                           c.surrogate);
        // The header names no charset, so the byte-order mark alone tells the watcher the encoding
        // and the byte order.
        httpserver server(PORT, {page(body, "text/html")});
        watcher w(WATCHER);
        outcome r = w.finish();
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(sorted(w.opened()), (list{root + "/1", root + "/2"}));
        EXPECT_EQ(r.err, emptypage);
    }
}

TEST(watcher, announcesAtMost20APassAndTheRestInTheNextPassesInPageOrder)
{
    // 45 new matching items: 20, 20 and 5 over three passes, in page order,
    // and no more than 20 openers alive at once.
    std::string items, all;
    list links;
    for (int n = 1; n <= 45; ++n) {
        std::string id = std::to_string(n);
        // An unwanted item stands before each wanted one, 90 items in all. If these counted
        // towards the 20 of a pass, only ten would be announced at a time.
        items += item("天气" + id, "d", "/w" + id) + item("高职" + id, "d" + id, "/" + id);
        all += "d" + id + "  高职" + id + "\n\n";
        links.push_back(root + "/" + id);
    }
    const std::string p = column(items);
    // When the watcher asks for the page again, every opener of the pass
    // before has ended: how many have run then is how many that pass started.
    watcher *running = nullptr;
    // Filled by the server's callback and compared once the watcher has ended and no more requests
    // come.
    std::vector<size_t> openedbefore;
    // The callback needs the watcher, which is created after the server, so it goes through a
    // pointer set later. The first request, number 0, may arrive before that and therefore leaves
    // the pointer alone; the next comes only after a pass and a wait.
    httpserver server(PORT, [&](size_t n) {
        if (n > 0 && n <= 4)
            openedbefore.push_back(running->opened().size());
        // Four pages although three passes are enough for the 45 items: the fourth shows that
        // nothing is announced twice once the rest has been worked off.
        return n < 4 ? page(p) : page("");
    });
    watcher w(WATCHER);
    running = &w;
    // Given a limit of its own, since this run has four waits and starts 45 openers.
    outcome r = w.finish(30);
    EXPECT_EQ(r.out, all);
    EXPECT_EQ(r.err, emptypage);
    list opened = w.opened();
    EXPECT_EQ(opened.size(), 45u);
    EXPECT_EQ(sorted(opened), sorted(links));
    // Running totals, not counts for each pass: 20, then 20 more, then the last 5, and no change
    // after the fourth pass.
    EXPECT_EQ(openedbefore, (std::vector<size_t>{20, 40, 45, 45}));
}

}  // namespace
