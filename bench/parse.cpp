/*
 * Parses a page with gumbo and frees the tree at once, throwing if no tree comes back.
 */
#include "parse.h"

#include <stdexcept>

#include <gumbo.h>

void html5parse(std::string_view page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput *output = gumbo_parse_with_options(&options, page.data(), page.size());
    if (!output)
        throw std::runtime_error("no tree");
    gumbo_destroy_output(&options, output);
}
