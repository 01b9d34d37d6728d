#include "console.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include <io.h>
#include <windows.h>

#include "config.h"
#include "widetext.h"

void setupconsole()
{
    // Nothing to change. A console gets its text through writeconsole, as
    // characters, so its code page (936, 437, ...) is left as the user has
    // it; a file or a pipe gets UTF-8 bytes through standard output in text
    // mode, with the CRLF line ends that Windows programs write. A write to
    // a closed pipe fails with an error, and Ctrl-C or closing the console
    // window ends the watcher through the system's own handler.

    // The window's title names the watched site, so that a user with several
    // windows open finds this one in the task bar. Without a console there
    // is no title, and nothing to do.
    SetConsoleTitleW(towide(std::string("newswatch: ") + eduurl).c_str());
}

namespace {

// True when the watcher is the only process on its console and reads its
// input from it: the console was made for it, as Explorer does for a
// double-clicked program, and its window closes when the watcher exits.
// Started from cmd.exe, PowerShell or a script, the shell shares the
// console; started by a scheduler or with redirected input, standard input
// is no console.
bool ownconsole(HANDLE input)
{
    DWORD processes[2];
    DWORD mode = 0;
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleMode(input, &mode);
}

}  // namespace

void holdconsole()
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!ownconsole(input))
        return;
    const char prompt[] = "按回车键关闭窗口 / Press Enter to close this window\n";
    if (writeconsole(stderr, prompt) == consolewrite::noconsole)
        std::fputs(prompt, stderr);

    // Keys pressed while the watcher ran are no answer. The console hands
    // over a line once Enter ends it, a long one in several reads; Ctrl-C or
    // closing the window ends the process while it waits, as before.
    FlushConsoleInputBuffer(input);
    wchar_t typed[256];
    DWORD count = 0;
    while (ReadConsoleW(input, typed, DWORD(std::size(typed)), &count, nullptr) && count > 0 &&
           !std::wmemchr(typed, L'\r', count) && !std::wmemchr(typed, L'\n', count)) {
    }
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
