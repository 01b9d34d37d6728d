// newswatch-probe: reads the news list of a page with the layout the
// watcher is built with, and prints every item it reads, in page order: its
// title, its date, its link as the watcher would open it, and the keyword
// that would have it announced. Where the layout reads nothing useful (no
// item, no title, items of several lists) it says so, naming the setting and
// the likely causes. Announces nothing and opens nothing.
//
//   newswatch-probe PAGE [ADDRESS]   a page saved from the browser, its links
//                                    resolved as on ADDRESS (by default the
//                                    watched page's address)
//   newswatch-probe                  the watched page, fetched as the watcher
//                                    fetches it
//   newswatch-probe --suggest [PAGE [ADDRESS]]
//                                    the page's news lists and the settings
//                                    that read them (suggest.h)
//   newswatch-probe --help           the usage
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "announcenew.h"
#include "config.h"
#include "console.h"
#include "curlglobal.h"
#include "decodepage.h"
#include "fetchpage.h"
#include "itemurl.h"
#include "layout.h"
#include "readnews.h"
#include "suggest.h"
#include "terminaltext.h"

namespace {

// What the command line asks for.
struct probeargs {
    bool help = false;
    bool suggest = false;
    std::optional<std::string> page;     // a saved page's file; none: fetch the watched page
    std::optional<std::string> address;  // what the saved page's links resolve against
};

constexpr char usageline[] = "usage: newswatch-probe [--suggest] [PAGE [ADDRESS]] | --help";

probeargs parseargs(int argc, char **argv)
{
    probeargs args;
    std::vector<std::string> operands;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            args.help = true;
        } else if (options && arg == "--suggest") {
            args.suggest = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            throw std::runtime_error("no option " + arg + "; " + usageline);
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.size() > 2)
        throw std::runtime_error(std::string("more than a page and its address; ") + usageline);
    if (!operands.empty())
        args.page = operands[0];
    if (operands.size() == 2)
        args.address = operands[1];
    return args;
}

std::string usage()
{
    std::string keywords;
    for (std::size_t i = 0; i < keywordcount; ++i)
        keywords += (i ? ";" : "") + std::string(keyword[i]);
    return std::string(usageline) + "\n\n" +
           "Prints every item that this build's layout reads from the news list, with its\n"
           "title, date, link as the watcher would open it and the keyword that would have\n"
           "it announced, and says why where the layout reads nothing. Announces nothing\n"
           "and opens nothing.\n\n"
           "  PAGE      a page saved from the browser (\"Save page as\", \"Webpage, HTML only\")\n"
           "  ADDRESS   the address the page was saved from: its links resolve against it\n"
           "            (by default the watched page's)\n"
           "  no PAGE   fetches the watched page, as the watcher does\n"
           "  --suggest finds the page's news lists and prints, for each, the four\n"
           "            settings that read it and the first items they read\n"
           "  --help    this\n\n"
           "This build's settings:\n"
           "  NEWSWATCH_EDUURL    " + eduurl + "\n" +
           "  NEWSWATCH_KEYWORDS  " + keywords + "\n" +
           "  NEWSWATCH_ITEMS     " + itemsxpath + "\n" +
           "  NEWSWATCH_TITLE     " + titlexpath + "\n" +
           "  NEWSWATCH_DATE      " + datexpath + "\n" +
           "  NEWSWATCH_LINK      " + linkxpath + "\n";
}

// The address a saved page's links resolve against, as the URL Standard
// writes it; throws if it is no http or https address.
std::string pageaddress(const std::string &given)
{
    std::string address = itemurl(given, given);
    if (address.empty())
        throw std::runtime_error("the page's address " + given + " is no http or https address");
    return address;
}

// A saved page, decoded as a fetched one without a charset in its
// Content-Type: by its byte-order mark, or the charset its <meta> names.
webpage savedpage(const std::string &path, const std::string &address)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("read " + path + ": " + std::strerror(errno));
    std::string body;
    char chunk[1 << 16];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        body.append(chunk, std::size_t(file.gcount()));
        if (body.size() > std::size_t(maxpagemib) << 20)
            throw std::runtime_error("read " + path + ": the page is larger than " +
                                     std::to_string(maxpagemib) + " MiB");
    }
    if (file.bad())
        throw std::runtime_error("read " + path + ": " + std::strerror(errno));
    decodedpage decoded = decodebody(body, "");
    return {std::move(decoded.text), address, std::move(decoded.encoding)};
}

// The saved page the arguments name, or else the watched page, fetched as
// the watcher fetches it.
webpage pageof(const probeargs &args)
{
    if (args.page)
        return savedpage(*args.page, pageaddress(args.address ? *args.address : eduurl));
    curlglobal curl;
    fetchedbody fetched = fetchpage();
    decodedpage decoded = decodebody(fetched.body, fetched.contenttype);
    return {std::move(decoded.text), fetched.address, std::move(decoded.encoding)};
}

// What the probe shows for a date or a link that an item has none of.
constexpr char none[] = "none (an announcement would stop the watcher)";

bool blank(const std::string &text)
{
    return text.find_first_not_of(" \t\n\f\r") == std::string::npos;
}

// The list an item stands in: the nearest ul, ol, dl, menu or table around
// it; none for an item in none of them.
const xmlNode *listof(const xmlNode *item)
{
    for (const xmlNode *n = item->parent; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        std::string name = reinterpret_cast<const char *>(n->name);
        if (name == "ul" || name == "ol" || name == "dl" || name == "menu" || name == "table")
            return n;
    }
    return nullptr;
}

// A list as the user can find it in the page: its element, id or class, and
// its place as an XPath expression.
std::string describe(const xmlNode *list)
{
    std::string text = reinterpret_cast<const char *>(list->name);
    for (const char *attribute : {"id", "class"}) {
        xmltextptr value(xmlGetProp(list, reinterpret_cast<const xmlChar *>(attribute)));
        if (value) {
            text += std::string(" ") + attribute + "=\"" + reinterpret_cast<const char *>(value.get()) + "\"";
            break;
        }
    }
    xmltextptr path(xmlGetNodePath(list));
    if (path)
        text += std::string(" at ") + reinterpret_cast<const char *>(path.get());
    return text;
}

// Why the layout reads no news from the page, or reads more than one list
// as one: a line naming the setting and the likely causes; "" when it reads
// one list of titled items.
std::string explanation(const newslist &news)
{
    if (news.selected == 0)
        return std::string("NEWSWATCH_ITEMS selects no node on this page: ") + itemsxpath +
               "\n  Likely causes: the list is not on this page (a list page below the home "
               "page: set NEWSWATCH_EDUURL to its address, and save that page); the list is "
               "written by a script, or the page was saved after scripts changed it (save it "
               "as \"Webpage, HTML only\" and look for the list in the page's source); an id, "
               "class or element name in the expression is not this page's (copied from "
               "another page, or in another case).\n";
    std::size_t titled = 0;
    for (const newsitem &item : news.items)
        titled += !blank(item.title);
    if (titled == 0)
        return "NEWSWATCH_ITEMS selects " + std::to_string(news.selected) +
               (news.selected == 1 ? " node" : " nodes") +
               ", but NEWSWATCH_TITLE gives none of them a title: " + titlexpath +
               "\n  Likely causes: NEWSWATCH_TITLE is read from each item, not from the page "
               "(it must not start with /); the items are not the nodes the title hangs on "
               "(with li items, the title of the link inside is a/@title or a, not @title); "
               "the title is in another attribute or in the text (try normalize-space(.)); "
               "the items are empty elements beside the news, not the news.\n";

    // Items of several lists: the lists that hold two items or more.
    std::vector<const xmlNode *> lists;
    std::map<const xmlNode *, std::vector<std::size_t>> itemsof;
    for (std::size_t i = 0; i < news.items.size(); ++i) {
        const xmlNode *list = listof(news.items[i].node);
        if (!list)
            continue;
        if (itemsof[list].empty())
            lists.push_back(list);
        itemsof[list].push_back(i);
    }
    std::string shown;
    std::size_t several = 0;
    for (const xmlNode *list : lists) {
        const std::vector<std::size_t> &items = itemsof[list];
        if (items.size() < 2)
            continue;
        ++several;
        shown += "\n  " + terminaltext(describe(list)) + ": " + std::to_string(items.size()) +
                 " items, from " + std::to_string(items.front() + 1) + ". " +
                 terminaltext(news.items[items.front()].title);
    }
    if (several < 2)
        return "";
    return "NEWSWATCH_ITEMS selects items from " + std::to_string(several) +
           " different lists, which the watcher would watch as one: " + itemsxpath + shown +
           "\n  Likely causes: the expression fits every list of the same shape on the page "
           "(several columns, a list of notices beside a list of news). To watch one, name its "
           "list in NEWSWATCH_ITEMS by its id or class (//ul[@id=\"...\"]/li/a), or by its "
           "place among the lists ((//ul[@class=\"...\"])[2]/li/a).\n";
}

void probe(const webpage &page)
{
    newslist news = readnews(page.text);
    const std::string base = linkbase(page.address, news.base, page.encoding);
    std::size_t matching = 0;
    for (std::size_t i = 0; i < news.items.size(); ++i) {
        const std::string &title = news.items[i].title;
        newsfields fields = fieldsof(news, i);
        std::string link = none;
        if (fields.url)
            link = shownaddress(base, *fields.url, page.encoding);
        std::string_view keyword = keywordin(title);
        matching += !keyword.empty();
        writeout(std::to_string(i + 1) + ". " + terminaltext(title) +
                 "\n   date:    " + (fields.titletime ? terminaltext(*fields.titletime) : none) +
                 "\n   link:    " + link +
                 "\n   keyword: " + (keyword.empty() ? "none" : std::string(keyword)) + "\n\n");
    }
    writeout(std::to_string(news.items.size()) + " items, " + std::to_string(matching) +
             " with a keyword\n");
    std::string why = explanation(news);
    if (!why.empty())
        writeout("\n" + why);
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        setupconsole();
        probeargs args = parseargs(argc, argv);
        if (args.help) {
            writeout(usage());
            return 0;
        }
        if (args.suggest) {
            printsuggestions(pageof(args));
            return 0;
        }
        newslayout();
        probe(pageof(args));
    } catch (const std::exception &e) {
        writefailure("newswatch-probe", e.what());
        return 1;
    }
    return 0;
}
