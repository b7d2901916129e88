// The clubs' e-mail addresses to the clipboard.
#include "data/people/clubcache.h"

#include "base/seams/uiservices.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

void clubCopyEmailsToClipboard(WindowHandle owner, int separatorKind)
{
    std::string addresses;
    const int copied = clubEmailList(separatorKind, addresses);
    if (copied == 0)
        return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, addresses.size() + 1);
    if (block == nullptr)
        return;
    std::memcpy(GlobalLock(block), addresses.c_str(), addresses.size() + 1);
    GlobalUnlock(block);
    // The block belongs to the clipboard once it has taken it.
    if (!OpenClipboard(reinterpret_cast<HWND>(owner))) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_TEXT, block) == nullptr)
        GlobalFree(block);
    CloseClipboard();
    char text[96];
    std::snprintf(text, sizeof text, "Es wurden %d Adressen in die Zwischenablage kopiert", copied);
    msgBoxText(text, "Tavena Information", MSGF_INFO);
}
