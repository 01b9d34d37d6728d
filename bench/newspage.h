// Home pages in the shape of the watched site's, for the benchmarks: a head
// with styles and scripts, navigation, the news column, and other lists,
// tables and links around it, as on a real education news portal.
#pragma once

#include <cstddef>
#include <string>

// A page of about `bytes` bytes of UTF-8 whose news column holds about 60
// items for every 30 KB; about a quarter of the titles hold a keyword.
std::string newspage(size_t bytes);
