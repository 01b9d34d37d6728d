#pragma once

#include <cstdio>
#include <string_view>

// Readies the process's standard streams for announcements: UTF-8 text, and
// a write to a closed pipe that fails with an error instead of killing the
// watcher outright. On Windows, also names the watched site in the console
// window's title.
void setupconsole();

// Called once the diagnostic that ends the watcher has been written. When
// the watcher has a console window to itself, which closes as it exits (it
// was started from Explorer on Windows), asks for Enter on standard error and
// waits for it, so that the diagnostic can be read. Returns at once anywhere
// else: started from a shell, a script or a scheduler, or with its input
// redirected.
void holdconsole();

enum class consolewrite { noconsole, written, failed };

// Writes UTF-8 text to a stream that is a console window (on Windows) as
// characters, so that it shows rightly whatever the console's code page.
// Writes nothing and says noconsole when the stream is a file, a pipe or a
// terminal: those take the UTF-8 bytes as they are.
consolewrite writeconsole(std::FILE *stream, std::string_view text);
