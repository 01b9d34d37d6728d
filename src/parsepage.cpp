#include "parsepage.h"

#include <algorithm>
#include <climits>
#include <cstring>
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
// The parser hands each handler its context, whose private pointer points here.
struct budget {
    xmlSAXHandler build;
    unsigned long nodes = 0;
    unsigned depth = 0;    // the elements open, as the parser's events tell
    unsigned deepest = 0;  // the most open since the parser last asked for more
    bool intext = false;   // text that comes next joins the last text node
    bool full = false;
    bool crowded = false;  // an element with more than maxattributes
    bool deep = false;     // an element more than maxdepth deep
    bool costly = false;   // more than maxnestedbytes
    treescout *scout = nullptr;  // told of what the tree gets, if given
};

budget &budgetof(void *parser)
{
    auto *context = static_cast<htmlParserCtxtPtr>(parser);
#if LIBXML_VERSION >= 21400
    return *static_cast<budget *>(xmlCtxtGetPrivate(context));
#else
    return *static_cast<budget *>(context->_private);
#endif
}

// Stops the parse, for the reason that `why` is set to.
bool refuse(void *parser, bool &why)
{
    budget &b = budgetof(parser);
    if (!b.full) {
        why = b.full = true;
        xmlStopParser(static_cast<htmlParserCtxtPtr>(parser));
    }
    return false;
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
    if (n > maxnodes - b.nodes)
        return refuse(parser, b.full);
    b.nodes += n;
    return true;
}

void startelement(void *parser, const xmlChar *name, const xmlChar **atts)
{
    budget &b = budgetof(parser);
    // The parser looks for the name of each end tag through all the elements
    // open: too many make a page of stray end tags quadratic.
    if (++b.depth > maxdepth) {
        refuse(parser, b.deep);
        return;
    }
    b.deepest = std::max(b.deepest, b.depth);
    // The tree adds each attribute at the end of the element's list, which
    // it walks from the start: too many make that quadratic.
    unsigned long n = 1, count = 0;
    for (const xmlChar **a = atts; a && a[0]; a += 2, ++count)
        n += a[1] ? 2 : 1;  // the attribute, and a text node for its value
    if (count > maxattributes) {
        refuse(parser, b.crowded);
        return;
    }
    if (admit(parser, n) && b.build.startElement) {
        b.build.startElement(parser, name, atts);
        if (b.scout)
            b.scout->start(name, atts);
    }
}

void endelement(void *parser, const xmlChar *name)
{
    budget &b = budgetof(parser);
    b.intext = false;
    if (b.depth > 0)
        --b.depth;
    if (!b.full && b.build.endElement) {
        b.build.endElement(parser, name);
        if (b.scout)
            b.scout->end();
    }
}

void characters(void *parser, const xmlChar *text, int len)
{
    budget &b = budgetof(parser);
    if (admit(parser, 1, true) && b.build.characters) {
        b.build.characters(parser, text, len);
        if (b.scout)
            b.scout->text(text, len);
    }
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

// The page as the parser takes it, a few kilobytes at a time: each time it
// asks for more, what it was given before is counted once for each element
// open meanwhile, and past maxnestedbytes the parse stops.
struct feed {
    std::string_view page;
    htmlParserCtxtPtr parser;
    size_t given = 0;  // of the page
    size_t last = 0;   // given the last time
    unsigned long long nested = 0;
};

int readpage(void *context, char *buffer, int len)
{
    feed &f = *static_cast<feed *>(context);
    budget &b = budgetof(f.parser);
    f.nested += (unsigned long long)f.last * std::max(b.deepest, 1u);
    b.deepest = b.depth;
    if (f.nested > maxnestedbytes) {
        // The end of the page, for the parser: stopping it from here would
        // pull its input from under the read (libxml2 2.9).
        b.costly = b.full = true;
        return 0;
    }
    f.last = std::min(f.page.size() - f.given, size_t(len > 0 ? len : 0));
    std::memcpy(buffer, f.page.data() + f.given, f.last);
    f.given += f.last;
    return int(f.last);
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

xmldocptr parsepage(std::string_view page, treescout *scout)
{
    if (page.size() > INT_MAX)
        throw std::runtime_error("read page: the page is too large to parse");
#if LIBXML_VERSION < 21400
    // libxml2 before 2.14 checks each attribute of a tag against all before
    // it before the tag reaches the handlers below: the count comes first.
    if (mostattributes(page, maxattributes) > maxattributes)
        throw crowded();
#endif

    // Parser complaints about the mark-up are of no use to the user: the
    // parser recovers from them and the watcher reads what it can.
    xmlSetStructuredErrorFunc(nullptr, quiet);

    htmlctxtptr parser(htmlNewParserCtxt());
    if (!parser)
        throw std::runtime_error("read page: cannot create a parser");
    budget b;
    b.scout = scout;
#if LIBXML_VERSION >= 21400
    const xmlSAXHandler *own = xmlCtxtGetSaxHandler(parser.get());
#else
    const xmlSAXHandler *own = parser->sax;
#endif
    if (!own)
        throw std::runtime_error("read page: cannot create a parser");
    b.build = *own;
    xmlSAXHandler sax = *own;
    sax.startElement = startelement;
    sax.endElement = endelement;
    sax.characters = characters;
    sax.ignorableWhitespace = whitespace;
    sax.cdataBlock = cdata;
    sax.comment = comment;
    sax.processingInstruction = instruction;
#if LIBXML_VERSION >= 21400
    if (xmlCtxtSetSaxHandler(parser.get(), &sax) != 0)
        throw std::runtime_error("read page: cannot create a parser");
    xmlCtxtSetPrivate(parser.get(), &b);
#else
    *parser->sax = sax;
    parser->_private = &b;
#endif

    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT |
                        XML_PARSE_HUGE;
    // A page of at most maxnestedbytes / maxdepth bytes cannot pass the
    // bound on nested mark-up: it is given whole, which reads it faster.
    feed input{page, parser.get()};
    xmldocptr doc(page.size() <= maxnestedbytes / maxdepth
                      ? htmlCtxtReadMemory(parser.get(), page.data(), int(page.size()), nullptr,
                                           "UTF-8", options)
                      : htmlCtxtReadIO(parser.get(), readpage, nullptr, &input, nullptr, "UTF-8",
                                       options));
    if (b.crowded)
        throw crowded();
    if (b.deep)
        throw std::runtime_error("read page: the page nests elements more than " +
                                 std::to_string(maxdepth) + " deep");
    if (b.costly)
        throw std::runtime_error("read page: the page holds too much mark-up nested too deep "
                                 "(each byte counted once for each element open around it, "
                                 "more than " + std::to_string(maxnestedbytes) + ")");
    if (b.full)
        throw std::runtime_error("read page: the page holds more than " +
                                 std::to_string(maxnodes) +
                                 " elements, attributes and texts");
    // The parser stops on its own when it runs out of memory or meets one
    // of its limits (a text or a name too long; nesting deeper than 2048
    // levels, which the bound above keeps any page from): what it built is
    // only the start of the page.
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
