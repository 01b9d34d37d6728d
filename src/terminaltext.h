#pragma once

#include <string>
#include <string_view>

// The text (UTF-8) made safe to show on a terminal: every control character
// but tab, line feed and carriage return (C0, DEL and C1) becomes U+FFFD, so
// that a page cannot send escape sequences to the user's terminal. So does
// each sequence that is not well-formed UTF-8: a stray byte 0x9B, say, is CSI
// to a terminal that reads bytes as Latin-1.
std::string terminaltext(std::string_view text);

// Writes text to standard output and flushes it, so that a pipe or a file
// sees it at once; a console window gets it as characters (see
// writeconsole). Throws if the write fails.
void writeout(std::string_view text);
