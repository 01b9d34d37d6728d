#pragma once

#include "announced.h"

// Runs passes for ever: fetch the page, read the news list, announce what is
// new, then wait. Returns only by throwing.
[[noreturn]] void watchloop(announced &alll);

// One pass: fetches the page, reads the news list and announces what is new.
void watchpass(announced &alll);
