// One news item with any title, date and link, through the whole
// announcement. The input holds the three texts separated by NUL bytes (a
// text read from a page never holds one); an input with fewer leaves the link,
// or the date and the link, out, so that those failures are fuzzed too. The
// texts are written into a page of the default layout, their control
// characters as character references and their own references kept, so
// that whatever a page can carry reaches the announcement; the item is what
// readnews() reads from it. The page is in UTF-8, GBK or Big5 by the
// input's length, so that a link's query goes through each encoder.
//
// Standard output goes to a scratch file that is read back after each input,
// so what is checked is what really reached the output. The browser opener is
// the one platform service not run: starting a process per input would slow
// the fuzzer a thousandfold, so this file stands in for openbrowser() and
// keeps the addresses the watcher hands it.
//
// Promises checked: the output is well-formed UTF-8 with no control
// character but tab, and one announcement is one line: no line break but the
// two that end it (no CR, VT, FF, NEL, U+2028 or U+2029 at all); every
// address opened is an http or https address with no blank, control or
// non-ASCII byte left unescaped; a matching title is announced and opened
// once, and a title that matches nothing leaves no trace.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "announcenew.h"
#include "check.h"
#include "config.h"
#include "openbrowser.h"
#include "readnews.h"
#include "textpage.h"

namespace {

std::vector<std::string> opened;  // by openbrowser(), in this input

bool controlcharacter(char32_t c)
{
    return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 ||
           c == 0x2029;
}

bool httpaddress(const std::string &address)
{
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
        return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F)
            return false;
    return true;
}

bool matches(const std::string &title)
{
    for (std::size_t i = 0; i < keywordcount; ++i)
        if (title.find(keyword[i]) != std::string::npos)
            return true;
    return false;
}

// Standard output, redirected to a scratch file for the fuzzer's whole run.
class capturedstdout {
public:
    capturedstdout()
    {
        std::FILE *scratch = std::tmpfile();
        if (!scratch || ::dup2(fileno(scratch), STDOUT_FILENO) < 0)
            broken("cannot redirect standard output", "");
        std::fclose(scratch);
    }
    void clear()
    {
        std::fflush(stdout);
        if (::ftruncate(STDOUT_FILENO, 0) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
            broken("cannot empty the captured output", "");
    }
    std::string text() const
    {
        struct stat st {};
        ::fstat(STDOUT_FILENO, &st);
        std::string out(size_t(st.st_size), '\0');
        if (::pread(STDOUT_FILENO, out.data(), out.size(), 0) != st.st_size)
            broken("cannot read the captured output", "");
        return out;
    }
};

struct pass {
    std::string out;
    std::vector<std::string> opened;
    bool failed = false;
};

pass announce(const newslist &news, announced &alll, const char *encoding)
{
    static capturedstdout output;
    output.clear();
    opened.clear();
    pass p;
    try {
        announcenew(news, eduurl, alll, encoding);
    } catch (const std::runtime_error &) {
        p.failed = true;
    }
    p.out = output.text();
    p.opened = opened;
    return p;
}

std::vector<std::string> split(std::string_view input)
{
    std::vector<std::string> fields;
    for (;;) {
        size_t nul = input.find('\0');
        fields.emplace_back(input.substr(0, nul));
        if (nul == input.npos || fields.size() == 3)
            return fields;
        input.remove_prefix(nul + 1);
    }
}

}  // namespace

// Stands in for the watcher's own, which this build leaves out.
void openbrowser(const std::string &address)
{
    opened.push_back(address);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> fields = split({reinterpret_cast<const char *>(data), size});
    textitem item;
    item.title = fields[0];
    if (fields.size() > 1)
        item.titletime = fields[1];
    if (fields.size() > 2)
        item.url = fields[2];
    newslist news = readnews(textpage({item}, std::nullopt, true));
    require(news.items.size() == 1, "the item read wrongly", fields[0]);
    const std::string &title = news.items[0].title;  // as the tree reads it
    bool hasdate = fields.size() > 1 && !fields[1].empty(), haslink = fields.size() > 2;

    const char *encodings[] = {"UTF-8", "GBK", "Big5"};
    const char *encoding = encodings[size % 3];
    announced alll;
    pass first = announce(news, alll, encoding);

    std::u32string shown;
    require(codepoints(first.out, shown), "output that is not well-formed UTF-8", first.out);
    for (char32_t c : shown)
        require(!controlcharacter(c), "a control character in the output", first.out);
    size_t lf = first.out.find('\n');
    require(lf == first.out.npos || lf == first.out.size() - 2,
            "an announcement of more than one line", first.out);
    for (const std::string &address : first.opened)
        require(httpaddress(address), "an address opened that is not a plain http(s) one",
                address);

    if (!matches(title)) {
        require(first.out.empty() && first.opened.empty() && alll.size() == 0 && !first.failed,
                "a title without a keyword that left a trace", title);
        return 0;
    }
    require(first.failed == !(hasdate && haslink), "a failure that does not fit the item", title);
    require(hasdate == (first.out.size() >= 2 && first.out.substr(first.out.size() - 2) == "\n\n"),
            "an announcement that does not fit the item", first.out);
    require(first.opened.size() <= size_t(haslink), "a page opened without a link", title);
    require(alll.has(title) == !first.failed && alll.size() == size_t(!first.failed),
            "a title recorded wrongly", title);

    if (!first.failed) {
        pass again = announce(news, alll, encoding);
        require(again.out.empty() && again.opened.empty() && !again.failed,
                "a title announced twice", title);
    }
    return 0;
}
