#pragma once

#include "newslist.h"

// Announces every item of the news list whose title holds a keyword and has
// not been announced before: writes its date and title to standard output,
// opens its page in the browser and records the title in alll. Throws if an
// announced title has no date or no link at its position, or if the
// announcement cannot be written.
void announcenew(const newslist &news, announced &alll);
