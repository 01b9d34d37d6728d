#pragma once

#include <cstddef>
#include <string_view>

// The most attributes that any one start tag of the page holds, counted as
// libxml2 2.9's tokenizer reads a tag: comments, and the text of script and
// style elements, hold no tags, and a name written again in a tag (in any
// case) is dropped. Past `bound` in one tag it counts no further than
// bound + 1. It reads each byte once, so that a page can be measured before
// that parser, which checks each attribute of a tag against all it kept
// before it, is given it.
std::size_t mostattributes(std::string_view page, std::size_t bound);
