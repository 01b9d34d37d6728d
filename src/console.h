#pragma once

#include <cstdio>
#include <string_view>

// Readies the process's standard streams for announcements: UTF-8 text, and
// a write to a closed pipe that fails with an error instead of killing the
// watcher outright.
void setupconsole();

enum class consolewrite { noconsole, written, failed };

// Writes UTF-8 text to a stream that is a console window (on Windows) as
// characters, so that it shows rightly whatever the console's code page.
// Writes nothing and says noconsole when the stream is a file, a pipe or a
// terminal: those take the UTF-8 bytes as they are.
consolewrite writeconsole(std::FILE *stream, std::string_view text);
