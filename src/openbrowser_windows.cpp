// Opening a page on Windows: the shell's "open" verb on the address, which
// starts the default browser and returns at once.
#include "openbrowser.h"

#include <string>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

void openbrowser(const std::string &address)
{
    // The shell asks for COM on the calling thread before ShellExecute.
    static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    (void)com;

    int size = MultiByteToWideChar(CP_UTF8, 0, address.data(), int(address.size()), nullptr, 0);
    if (size <= 0)
        return;
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, address.data(), int(address.size()), wide.data(), size);
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
