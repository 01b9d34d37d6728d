#include "readnews.h"

#include <climits>
#include <stdexcept>

#include "config.h"
#include "handles.h"
#include "utf8.h"

namespace {

#if LIBXML_VERSION >= 21200
void quiet(void *, const xmlError *) {}
#else
void quiet(void *, xmlErrorPtr) {}
#endif

// The page as a browser reads it: each NUL, and each sequence that is not
// well-formed UTF-8, made U+FFFD. The parser would stop at the first NUL and
// lose the rest of the page; a broken sequence it reads as Latin-1, or lets
// through into an entry as it is.
std::string browsertext(std::string_view page)
{
    std::string text = validutf8(page);
    if (text.find('\0') == text.npos)
        return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\0')
            out += replacementchar;
        else
            out += c;
    }
    return out;
}

// The text of an attribute or text node, as the parser produced it.
std::string entry(xmlNode *node)
{
    xmlNode *text = node->type == XML_ATTRIBUTE_NODE ? node->children : node;
    if (text && text->type == XML_TEXT_NODE && (text == node || !text->next))
        return text->content ? reinterpret_cast<const char *>(text->content) : "";

    // An attribute value made of several nodes (entity references).
    xmlChar *joined = xmlNodeGetContent(node);
    if (!joined)
        return "";
    std::string value(reinterpret_cast<const char *>(joined));
    xmlFree(joined);
    return value;
}

std::vector<std::string> query(xmlXPathContext *ctxt, const char *expression)
{
    xpathobjptr result(xmlXPathEvalExpression(BAD_CAST expression, ctxt));
    if (!result)
        throw std::runtime_error(std::string("read page: cannot evaluate ") + expression);
    std::vector<std::string> entries;
    if (result->type == XPATH_NODESET && result->nodesetval) {
        xmlNodeSet *nodes = result->nodesetval;
        entries.reserve(nodes->nodeNr);
        for (int i = 0; i < nodes->nodeNr; ++i)
            entries.push_back(entry(nodes->nodeTab[i]));
    }
    return entries;
}

}  // namespace

newslist readnews(std::string_view page)
{
    std::string text = browsertext(page);
    page = text;
    if (page.size() > INT_MAX)
        throw std::runtime_error("read page: the page is too large to parse");

    // Parser complaints about the mark-up are of no use to the user: the
    // parser recovers from them and the watcher reads what it can.
    xmlSetStructuredErrorFunc(nullptr, quiet);

    htmlctxtptr parser(htmlNewParserCtxt());
    if (!parser)
        throw std::runtime_error("read page: cannot create a parser");
    xmldocptr doc(htmlCtxtReadMemory(parser.get(), page.data(), int(page.size()), nullptr,
                                     "UTF-8",
                                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                         HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                         HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT));
    if (!doc || !xmlDocGetRootElement(doc.get()))
        throw std::runtime_error(page.empty()
                                     ? "read page: the page is empty"
                                     : "read page: no HTML document could be built from it");

    xpathctxtptr ctxt(xmlXPathNewContext(doc.get()));
    if (!ctxt)
        throw std::runtime_error("read page: cannot create an XPath context");
    newslist news;
    news.title = query(ctxt.get(), titlexpath);
    news.titletime = query(ctxt.get(), titletimexpath);
    news.urls = query(ctxt.get(), urlsxpath);
    return news;
}
