#include "console.h"

#include <windows.h>

void setupconsole()
{
    // Announcements are UTF-8; a console on code page 936 or 437 shows them
    // correctly only once told so. Standard output stays in text mode, so
    // line ends come out as Windows programs write them.
    SetConsoleOutputCP(CP_UTF8);
}
