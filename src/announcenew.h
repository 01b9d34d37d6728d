#pragma once

#include "newslist.h"

// Announces every item of the news list whose title holds a keyword and has
// not been announced before: writes its date and title to standard output,
// opens its page in the browser and records the title in alll. Throws if an
// item to announce has no date (nothing is written for it) or no link (its
// announcement is written, nothing is opened), or if the announcement cannot
// be written.
void announcenew(const newslist &news, announced &alll);
