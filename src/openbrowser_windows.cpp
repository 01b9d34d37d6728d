// Opening a page on Windows: the shell's "open" verb on the address, which
// starts the default browser and returns at once.
#include "openbrowser.h"

#include <string>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "widetext.h"

void setupopener()
{
    // The shell asks for COM on the calling thread before ShellExecute; the
    // watcher's one thread sets it up here, once. A failure is passed over,
    // like a launch that fails.
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}

void openbrowser(const std::string &address)
{
    ShellExecuteW(nullptr, L"open", towide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
