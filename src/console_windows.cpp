#include "console.h"

#include <algorithm>
#include <string>

#include <io.h>
#include <windows.h>

#include "widetext.h"

void setupconsole()
{
    // Nothing to change. A console gets its text through writeconsole, as
    // characters, so its code page (936, 437, ...) is left as the user has
    // it; a file or a pipe gets UTF-8 bytes through standard output in text
    // mode, with the CRLF line ends that Windows programs write. A write to
    // a closed pipe fails with an error, and Ctrl-C or closing the console
    // window ends the watcher through the system's own handler.
}

consolewrite writeconsole(std::FILE *stream, std::string_view text)
{
    int fd = _fileno(stream);  // none when the process was started without one
    if (fd < 0)
        return consolewrite::noconsole;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return consolewrite::noconsole;

    std::wstring wide;
    for (wchar_t c : towide(text)) {
        if (c == L'\n')
            wide += L'\r';
        wide += c;
    }
    const wchar_t *next = wide.data();
    size_t left = wide.size();
    while (left > 0) {
        DWORD written = 0;
        DWORD chunk = DWORD(std::min<size_t>(left, 1 << 20));
        if (!WriteConsoleW(handle, next, chunk, &written, nullptr) || written == 0)
            return consolewrite::failed;
        next += written;
        left -= written;
    }
    return consolewrite::written;
}
