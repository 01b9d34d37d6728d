#include "parse.h"

#include <stdexcept>

#include <benchmark/benchmark.h>
#include <gumbo.h>
#include <libxml/HTMLparser.h>

#include "handles.h"
#include "xpath.h"

namespace {

using htmlctxtptr = std::unique_ptr<htmlParserCtxt, freewith<htmlFreeParserCtxt>>;

xmldocptr parsed(std::string_view page)
{
    htmlctxtptr parser(htmlNewParserCtxt());
    xmldocptr doc(htmlCtxtReadMemory(parser.get(), page.data(), int(page.size()), nullptr,
                                     "UTF-8",
                                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                         HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                         HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT));
    if (!doc)
        throw std::runtime_error("no document");
    return doc;
}

}  // namespace

void html5parse(std::string_view page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.data(), page.size());
    if (!output)
        throw std::runtime_error("no tree");
    gumbo_destroy_output(&options, output);
}

void parseonly(std::string_view page)
{
    parsed(page);
}

void parsexpath(std::string_view page)
{
    static const xpathcompptr items = compilexpath("items", "//*[@id=\"news-left\"]/li/a[@title]");
    static const xpathcompptr title = compilexpath("title", "@title");
    xmldocptr doc = parsed(page);
    xpatherror error;
    xpathctxptr context = xpathcontext(doc.get(), error);
    xpathobjptr found(xmlXPathCompiledEval(items.get(), context.get()));
    if (!found || found->type != XPATH_NODESET)
        throw std::runtime_error("no items");
    size_t titles = 0;
    for (int i = 0; found->nodesetval && i < found->nodesetval->nodeNr; ++i) {
        context->node = found->nodesetval->nodeTab[i];
        xpathobjptr value(xmlXPathCompiledEval(title.get(), context.get()));
        if (!value || !value->nodesetval || value->nodesetval->nodeNr == 0)
            continue;
        xmltextptr text(xmlXPathCastNodeToString(value->nodesetval->nodeTab[0]));
        titles += text != nullptr;
    }
    benchmark::DoNotOptimize(titles);
}
