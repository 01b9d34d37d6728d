#pragma once

#include <string>
#include <string_view>

// The encoding that a charset label names, as a browser reads it (the WHATWG
// Encoding Standard's labels): "gb2312" and "x-gbk" name GBK, "iso-8859-1"
// names windows-1252, and so on. Blanks around the label and letter case do
// not matter. Returns "" for a label that names no encoding.
std::string encodingforlabel(std::string_view label);
