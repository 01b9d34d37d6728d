// The cross-built Windows watcher as a process under wine, against the same
// loopback HTTP server as the Linux one. Wine hands the page that the
// watcher opens with ShellExecuteW to the host's xdg-open, so the same
// stand-in records it.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "encode.h"
#include "httpserver.h"
#include "newspages.h"
#include "waitfor.h"
#include "watcher.h"

namespace {

using list = std::vector<std::string>;

const std::string root = "http://127.0.0.1:" + std::to_string(PORT);
const std::string fffd = "\xEF\xBF\xBD";

// A runtime folder of the user's own, which wine's display drivers look for
// and complain on standard error without, as in a system with no desktop
// session. The user's own one, if it is set.
bool runtimedir()
{
    if (std::getenv("XDG_RUNTIME_DIR"))
        return true;
    const std::string dir = std::string(WINEPREFIX) + "-runtime";
    return (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) &&
           setenv("XDG_RUNTIME_DIR", dir.c_str(), 1) == 0;
}

// Wine for the watchers: the prefix that the tests made, and none of wine's
// own messages on their standard error.
const bool wineset = setenv("WINEPREFIX", WINEPREFIX, 1) == 0 &&
                     setenv("WINEDEBUG", "-all", 1) == 0 &&
                     setenv("WINEDLLOVERRIDES", WINEDLLOVERRIDES, 1) == 0 && runtimedir();

// The watchers as wine runs them: one with a one-second wait, one with ten
// minutes.
std::vector<std::string> windowswatcher() { return {WINE, WINDOWSWATCHER}; }
std::vector<std::string> longwindowswatcher() { return {WINE, LONGWINDOWSWATCHER}; }

// The text without the stand-in opener's noise. Wine starts the opener
// with the watcher's standard error, which a Windows browser never writes
// to.
std::string withoutnoise(std::string text)
{
    const std::string noise = "opener noise on stderr\n";
    for (size_t at; (at = text.find(noise)) != std::string::npos;)
        text.erase(at, noise.size());
    return text;
}

// Its standard error, without the opener's noise.
std::string diagnostic(const outcome &r)
{
    return withoutnoise(r.err);
}

// The text with the line ends that Windows programs write.
std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

const std::string home = fixture("home.html");
const std::string emptypage = crlf("newswatch: read page: the page is empty\n");

TEST(windowswatcher, announcesAGbkPageInUtf8AndOpensEachPage)
{
    ASSERT_TRUE(wineset);
    struct {
        const char *name;
        std::string body, contenttype;
    } cases[] = {
        {"GBK", encode(home, "GBK"), "text/html; charset=GBK"},
        {"no charset: the page's meta names gb2312", encode(home, "GBK"), "text/html"},
        {"UTF-8", home, "text/html; charset=utf-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        httpserver server(PORT, {page(c.body, c.contenttype)});
        watcher w(windowswatcher());
        outcome r = w.finish(60);
        EXPECT_EQ(r.out, crlf(homeannounced()));
        EXPECT_EQ(sorted(w.opened()), homelinks(root));
        EXPECT_EQ(diagnostic(r), emptypage);
        EXPECT_EQ(r.exitstatus, 1);
        EXPECT_EQ(server.requests().size(), 2u);  // the page, then the empty body
    }
}

TEST(windowswatcher, makesBytesThatDoNotDecodeIntoFFFD)
{
    // A lead byte followed by a blank, which no double-byte character ends
    // in: the lead byte becomes U+FFFD and the blank stays, as on Linux.
    struct {
        const char *charset, *iconvname, *before, *after;
    } cases[] = {
        {"gbk", "GBK", "高职招生", "通知"},
        {"big5", "BIG5", "旅游研討會", "通知"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.charset);
        std::string title = encode(c.before, c.iconvname) + "\x81 " + encode(c.after, c.iconvname);
        httpserver server(PORT, {page(column(item(title, "2026-12-02", "/n/1.html")),
                                      std::string("text/html; charset=") + c.charset)});
        watcher w(windowswatcher());
        outcome r = w.finish(60);
        EXPECT_EQ(r.out, "2026-12-02  " + std::string(c.before) + fffd + " " + c.after + "\r\n\r\n");
        EXPECT_EQ(w.opened(), list{root + "/n/1.html"});
        EXPECT_EQ(diagnostic(r), emptypage);
    }
}

TEST(windowswatcher, readsAUtf16PageWithALoneSurrogateInStep)
{
    // As on Linux: one U+FFFD for the surrogate, every later unit read right.
    const std::string before = column(item("高职一", "2026-12-01", "/1")),
                      after = item("专科二", "2026-12-02", "/2");
    struct {
        const char *encoding;
        std::string bom, surrogate;
    } cases[] = {
        {"UTF-16LE", "\xFF\xFE", std::string("\x00\xD8", 2)},
        {"UTF-16BE", "\xFE\xFF", std::string("\xDC\x00", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        // the surrogate just after the first title's 高职
        std::string body = encode(before, c.encoding), mark = encode("高职", c.encoding);
        body.insert(body.find(mark) + mark.size(), c.surrogate);
        body.insert(body.find(encode("</ul>", c.encoding)), encode(after, c.encoding));
        httpserver server(PORT, {page(c.bom + body, "text/html")});
        watcher w(windowswatcher());
        outcome r = w.finish(60);
        EXPECT_EQ(r.out, crlf("2026-12-01  高职" + fffd + "一\n\n2026-12-02  专科二\n\n"));
        EXPECT_EQ(sorted(w.opened()), (list{root + "/1", root + "/2"}));
        EXPECT_EQ(diagnostic(r), emptypage);
    }
}

TEST(windowswatcher, readsBig5AndGbkAsABrowserDoes)
{
    // The marks of every Big5 page, and sequences that do not decode, each
    // one U+FFFD with the text after it intact.
    struct {
        const char *charset;
        std::string title, shown;
    } cases[] = {
        {"big5",
         encode("旅游", "BIG5") + "\xA1\xFE" + encode("觀光", "BIG5") + "\xA1\xC3\xA1\x45\xA1\xE3" +
             "\xA3\xFF" "A\x80" "B",
         "旅游／觀光￣‧～" + fffd + "A" + fffd + "B"},
        {"gbk", encode("高职", "GBK") + "\x80\x81\xFF" + encode("通知", "GBK") + "\x84\x31\xA5\x30" +
                    encode("招生", "GBK"),
         "高职€" + fffd + "通知" + fffd + "招生"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.charset);
        httpserver server(PORT, {page(column(item(c.title, "2026-12-02", "/n/1.html")),
                                      std::string("text/html; charset=") + c.charset)});
        watcher w(windowswatcher());
        outcome r = w.finish(60);
        EXPECT_EQ(r.out, "2026-12-02  " + c.shown + "\r\n\r\n");
        EXPECT_EQ(w.opened(), list{root + "/n/1.html"});
        EXPECT_EQ(diagnostic(r), emptypage);
    }
}

// A file's path as wine's Windows programs name it.
std::string windowspath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return "Z:" + path;
}

// What a terminal shows of the text, without the escape sequences that
// wine's console sends, without carriage returns and without the opener's
// noise, which lands on the same terminal between the announcements.
std::string shown(const std::string &terminal)
{
    std::string text;
    for (size_t i = 0; i < terminal.size(); ++i) {
        if (terminal[i] == '\x1B' && i + 1 < terminal.size() && terminal[i + 1] == '[') {
            i += 2;
            while (i < terminal.size() && !(terminal[i] >= '@' && terminal[i] <= '~'))
                ++i;
        } else if (terminal[i] != '\r') {
            text += terminal[i];
        }
    }
    return withoutnoise(text);
}

TEST(windowswatcher, showsChineseOnAConsoleWhateverItsCodePage)
{
    // The watcher started from cmd.exe in a console window, which wine shows
    // on a terminal of the test's own, after cmd's chcp has set the
    // console's code page. Wine's console turns the characters it holds into
    // the terminal's UTF-8; bytes that the watcher wrote as they are would
    // have been read in the code page.
    std::string exe = windowspath(WINDOWSWATCHER);
    for (const char *codepage : {"936", "437"}) {
        SCOPED_TRACE(codepage);
        httpserver server(PORT, {page(encode(home, "GBK"), "text/html; charset=gbk")});
        watcher w({WINE, "cmd", "/c", std::string("chcp ") + codepage + " & " + exe},
                  outputto::terminal);
        outcome r = w.finish(60);
        EXPECT_EQ(r.exitstatus, 1);
        std::string text = shown(r.out);
        EXPECT_NE(text.find(std::string("Active code page: ") + codepage + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find(homeannounced()), std::string::npos) << text;
        EXPECT_NE(text.find("\nnewswatch: read page: the page is empty\n"), std::string::npos)
            << text;
    }
}

// The watcher's own console: as Explorer starts it, the only process on a
// console that is also its input. A failure leaves the window open until
// Enter; started from cmd.exe, which shares the console, it ends at once.
const std::string closingline = "按回车键关闭窗口 / Press Enter to close this window\n";

// The console title as the terminal is told it.
const std::string title = "\x1B]0;newswatch: " + root + "\x07";

// Waits up to `seconds` for the terminal to show `text`.
bool showsoon(const watcher &w, const std::string &text, int seconds)
{
    return waitfor([&] { return shown(w.outsofar()).find(text) != std::string::npos; },
                   std::chrono::seconds(seconds));
}

TEST(windowswatcher, aloneOnItsConsoleWaitsForEnterAfterAFailure)
{
    httpserver server(PORT, {page("")});
    watcher w(windowswatcher(), outputto::terminal);
    ASSERT_TRUE(showsoon(w, closingline, 60)) << shown(w.outsofar());
    // Still there a while later: it waits for Enter, not for time.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(w.running());
    w.type("\r");
    outcome r = w.finish(30);
    EXPECT_EQ(r.exitstatus, 1);
    std::string text = shown(r.out);
    EXPECT_NE(text.find("newswatch: read page: the page is empty\n" + closingline),
              std::string::npos) << text;
    EXPECT_NE(r.out.find(title), std::string::npos) << r.out;
}

TEST(windowswatcher, aloneOnItsConsoleEndsAtOnceOnCtrlCWhileItWaitsForEnter)
{
    httpserver server(PORT, {page("")});
    watcher w(windowswatcher(), outputto::terminal);
    ASSERT_TRUE(showsoon(w, closingline, 60)) << shown(w.outsofar());
    outcome r = w.stop(SIGINT);  // what a terminal sends for Ctrl-C, which wine makes one
    EXPECT_EQ(r.signal, 0);  // it ended by itself, not by the kill of finish
    EXPECT_NE(r.exitstatus, -1);
}

TEST(windowswatcher, startedFromCmdEndsAtOnceAfterAFailure)
{
    httpserver server(PORT, {page("")});
    watcher w({WINE, "cmd", "/c", windowspath(WINDOWSWATCHER)}, outputto::terminal);
    outcome r = w.finish(60);
    EXPECT_EQ(r.exitstatus, 1);
    std::string text = shown(r.out);
    EXPECT_NE(text.find("newswatch: read page: the page is empty\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(closingline), std::string::npos) << text;
    EXPECT_NE(r.out.find(title), std::string::npos) << r.out;
}

TEST(windowswatcher, opensFullAddressesAsTheyAreAndNoOtherSchemes)
{
    httpserver server(PORT, {page(column(item("高职一", "d1", "https://other.example.org/a.html") +
                                         item("高职二", "d2", "javascript:alert(1)") +
                                         item("高职三", "d3", "新闻/3 a.html")))});
    watcher w(windowswatcher());
    outcome r = w.finish(60);
    EXPECT_EQ(r.out, crlf("d1  高职一\n\nd2  高职二\n\nd3  高职三\n\n"));
    EXPECT_EQ(sorted(w.opened()), sorted({"https://other.example.org/a.html",
                                           root + "/%E6%96%B0%E9%97%BB/3%20a.html"}));
    EXPECT_EQ(diagnostic(r), emptypage);
}

TEST(windowswatcher, endsWithOneLineOnStandardErrorWhenAPassFails)
{
    struct {
        const char *name;
        bool listening;
        std::string err;
    } cases[] = {
        {"an empty body", true, emptypage},
        // libcurl's reason follows, in words that change between releases.
        {"a connection refused", false, "newswatch: fetch " + root + ": "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<httpserver> server;
        if (c.listening)
            server = std::make_unique<httpserver>(PORT, std::vector<reply>{page("")});
        watcher w(windowswatcher());
        outcome r = w.finish(60);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exitstatus, 1);
        std::string err = diagnostic(r);
        EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.substr(err.size() - std::min<size_t>(err.size(), 2)), "\r\n") << err;
    }
}

TEST(windowswatcher, endsOnCtrlCWhileItWaits)
{
    httpserver server(PORT, {page(home)});
    watcher w(longwindowswatcher());
    EXPECT_EQ(sorted(w.openedsofar(4, 60)), homelinks(root));
    EXPECT_TRUE(waitfor([&] { return w.outsofar() == crlf(homeannounced()); })) << w.outsofar();
    outcome r = w.stop(SIGINT);
    EXPECT_EQ(r.signal, 0);  // it ended by itself, not by the kill that follows
    EXPECT_NE(r.exitstatus, -1);
    EXPECT_EQ(r.out, crlf(homeannounced()));
    EXPECT_EQ(diagnostic(r), "");
    EXPECT_EQ(sorted(w.opened()), homelinks(root));
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
