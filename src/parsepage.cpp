#include "parsepage.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

#include "attributecount.h"
#include "config.h"

namespace {

#if LIBXML_VERSION >= 21200
void quiet(void *, const xmlError *) {}
#else
void quiet(void *, xmlErrorPtr) {}
#endif

// The count of what the parser has built, and its own handlers, which the
// counting handlers below pass each event on to while the count is in bound.
// The parser hands each handler its context, whose _private points here.
struct budget {
    xmlSAXHandler build;
    unsigned long nodes = 0;
    bool intext = false;  // text that comes next joins the last text node
    bool full = false;
    bool crowded = false;  // an element with more than maxattributes
};

budget &budgetof(void *parser)
{
    return *static_cast<budget *>(static_cast<htmlParserCtxtPtr>(parser)->_private);
}

// Counts `n` more nodes; past the bound, stops the parse and says no.
bool admit(void *parser, unsigned long n, bool text = false)
{
    budget &b = budgetof(parser);
    if (b.full)
        return false;
    if (text && b.intext)
        return true;
    b.intext = text;
    if (n > maxnodes - b.nodes) {
        b.full = true;
        xmlStopParser(static_cast<htmlParserCtxtPtr>(parser));
        return false;
    }
    b.nodes += n;
    return true;
}

// libxml2 2.11 and later build at most 2048 levels of elements, with
// XML_PARSE_HUGE, and stop the parse past them; a browser shows every level.
// The parser applies that limit only where it grows its stack of open
// elements: grown here first, by doubling, before each element that would
// fill it, the parser never grows it and reads every level. (The node bound
// caps the depth, and so the stack.)
bool roomforone(htmlParserCtxtPtr parser)
{
#if LIBXML_VERSION >= 21100
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    if (parser->nodeNr < parser->nodeMax)
        return true;
    int size = std::max(2 * parser->nodeMax, 64);
    auto *stack = static_cast<xmlNodePtr *>(xmlRealloc(parser->nodeTab, size * sizeof(xmlNodePtr)));
    if (!stack)
        return false;
    parser->nodeTab = stack;
    parser->nodeMax = size;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#else
    (void)parser;
#endif
    return true;
}

void startelement(void *parser, const xmlChar *name, const xmlChar **atts)
{
    // The tree adds each attribute at the end of the element's list, which
    // it walks from the start: too many make that quadratic.
    unsigned long n = 1, count = 0;
    for (const xmlChar **a = atts; a && a[0]; a += 2, ++count)
        n += a[1] ? 2 : 1;  // the attribute, and a text node for its value
    if (count > maxattributes && !budgetof(parser).full) {
        budgetof(parser).crowded = budgetof(parser).full = true;
        xmlStopParser(static_cast<htmlParserCtxtPtr>(parser));
        return;
    }
    if (!admit(parser, n) || !budgetof(parser).build.startElement)
        return;
    if (!roomforone(static_cast<htmlParserCtxtPtr>(parser))) {
        xmlStopParser(static_cast<htmlParserCtxtPtr>(parser));  // out of memory: said below
        return;
    }
    budgetof(parser).build.startElement(parser, name, atts);
}

void endelement(void *parser, const xmlChar *name)
{
    budget &b = budgetof(parser);
    b.intext = false;
    if (!b.full && b.build.endElement)
        b.build.endElement(parser, name);
}

void characters(void *parser, const xmlChar *text, int len)
{
    if (admit(parser, 1, true) && budgetof(parser).build.characters)
        budgetof(parser).build.characters(parser, text, len);
}

void whitespace(void *parser, const xmlChar *text, int len)
{
    if (admit(parser, 1, true) && budgetof(parser).build.ignorableWhitespace)
        budgetof(parser).build.ignorableWhitespace(parser, text, len);
}

void cdata(void *parser, const xmlChar *text, int len)
{
    if (admit(parser, 1, true) && budgetof(parser).build.cdataBlock)
        budgetof(parser).build.cdataBlock(parser, text, len);
}

void comment(void *parser, const xmlChar *text)
{
    if (admit(parser, 1) && budgetof(parser).build.comment)
        budgetof(parser).build.comment(parser, text);
}

void instruction(void *parser, const xmlChar *target, const xmlChar *data)
{
    if (admit(parser, 1) && budgetof(parser).build.processingInstruction)
        budgetof(parser).build.processingInstruction(parser, target, data);
}

bool stopped(htmlParserCtxtPtr parser)
{
#if LIBXML_VERSION >= 21400
    return xmlCtxtIsStopped(parser);
#else
    return parser->disableSAX != 0;
#endif
}

std::runtime_error crowded()
{
    return std::runtime_error("read page: an element of the page has more than " +
                              std::to_string(maxattributes) + " attributes");
}

}  // namespace

xmldocptr parsepage(std::string_view page)
{
    if (page.size() > INT_MAX)
        throw std::runtime_error("read page: the page is too large to parse");
    if (mostattributes(page) > maxattributes)
        throw crowded();

    // Parser complaints about the mark-up are of no use to the user: the
    // parser recovers from them and the watcher reads what it can.
    xmlSetStructuredErrorFunc(nullptr, quiet);

    htmlctxtptr parser(htmlNewParserCtxt());
    if (!parser || !parser->sax)
        throw std::runtime_error("read page: cannot create a parser");
    budget b;
    b.build = *parser->sax;
    parser->_private = &b;
    xmlSAXHandler *sax = parser->sax;
    sax->startElement = startelement;
    sax->endElement = endelement;
    sax->characters = characters;
    sax->ignorableWhitespace = whitespace;
    sax->cdataBlock = cdata;
    sax->comment = comment;
    sax->processingInstruction = instruction;

    xmldocptr doc(htmlCtxtReadMemory(parser.get(), page.data(), int(page.size()), nullptr,
                                     "UTF-8",
                                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                         HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                         HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT |
                                         XML_PARSE_HUGE));
    if (b.crowded)
        throw crowded();
    if (b.full)
        throw std::runtime_error("read page: the page holds more than " +
                                 std::to_string(maxnodes) +
                                 " elements, attributes and texts");
    // The parser stops on its own when it runs out of memory or meets one
    // of its limits (nesting deeper than it builds, with libxml2 2.11 and
    // later 2048 levels; a text or a name too long): what it built is only
    // the start of the page.
    if (stopped(parser.get())) {
        const xmlError *error = xmlCtxtGetLastError(parser.get());
        std::string why = error && error->message ? error->message : "no reason given";
        while (!why.empty() && (why.back() == '\n' || why.back() == ' '))
            why.pop_back();
        throw std::runtime_error("read page: the parser stopped before the end of the page: " +
                                 why);
    }
    if (!doc || !xmlDocGetRootElement(doc.get()))
        throw std::runtime_error(page.empty()
                                     ? "read page: the page is empty"
                                     : "read page: no HTML document could be built from it");
    return doc;
}
