#pragma once

#include <string>
#include <string_view>

// The text (UTF-8) made safe to show on a terminal, on one line: each line
// break (LF, CR, CR LF, VT, FF, NEL, U+2028, U+2029) becomes one blank, as a
// browser shows a line break inside a link's text, so that a page cannot
// break an announcement in two, forge a second one or send the cursor back
// over it; every other control character but tab (C0, DEL and C1) becomes
// U+FFFD, so that a page cannot send escape sequences to the user's
// terminal. So does each bidi embedding, override or isolate (U+202A to
// U+202E, U+2066 to U+2069), with which text could show itself in another
// order than it has, and each sequence that is not well-formed UTF-8: a stray
// byte 0x9B, say, is CSI to a terminal that reads bytes as Latin-1. Both the
// announcements and the watcher's one line on standard error go through it.
std::string terminaltext(std::string_view text);

// Writes text to standard output and flushes it, so that a pipe or a file
// sees it at once; a console window gets it as characters (see
// writeconsole). Throws if the write fails.
void writeout(std::string_view text);

// Writes the one line that ends a program on standard error: its name and
// the failure's message, which may carry what a server sent (an address,
// libcurl's account of a reply), shown as an announcement is, on one line
// and without a control character a terminal would act on.
void writefailure(std::string_view program, std::string_view message);
