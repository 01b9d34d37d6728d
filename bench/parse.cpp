#include "parse.h"

#include <stdexcept>

#include "handles.h"

void parseonly(std::string_view page)
{
    htmlctxtptr parser(htmlNewParserCtxt());
    xmldocptr doc(htmlCtxtReadMemory(parser.get(), page.data(), int(page.size()), nullptr,
                                     "UTF-8",
                                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR |
                                         HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                         HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT));
    if (!doc)
        throw std::runtime_error("no document");
}
