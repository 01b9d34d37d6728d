#pragma once

#include <cstddef>
#include <string_view>

// The most attributes that any one start tag of the page holds, counted as
// an HTML tokenizer reads a tag: comments, and the text of script and style
// elements, hold no tags. It reads each byte once, so that a page can be
// measured before the parser, which checks each attribute of a tag against
// all before it, is given it.
std::size_t mostattributes(std::string_view page);
