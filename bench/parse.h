// The floor that the page reader stands on.
#pragma once

#include <string_view>

// gumbo's parse alone, as the watcher asks for it (no errors recorded), with
// gumbo's own allocator, building its tree and freeing it.
void html5parse(std::string_view page);
