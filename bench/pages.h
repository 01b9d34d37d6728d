// The pages the benchmarks read, made once per run.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kb30 = 30 * 1024, mb1 = 1024 * 1024, mb16 = 16 * 1024 * 1024;
// The largest page of this shape that the reader takes in full: at 16 MB it
// makes more nodes than the parser builds from one page.
inline constexpr size_t mb8 = 8 * 1024 * 1024;

// newspage(bytes), kept for the rest of the run.
const std::string &pageof(size_t bytes);
// The same page encoded in GBK, as the watched site sends it.
const std::string &gbkpageof(size_t bytes);
// "30KB", "1MB", "8MB", "16MB".
std::string sizename(size_t bytes);
