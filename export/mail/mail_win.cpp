// The mail service over Simple MAPI (see export/mail/mail.h): MAPISendMail of
// "MAPI32.DLL" with one recipient "SMTP:<address>", the subject, the body
// and the attachment, showing the mail program's log-on and send dialog; a
// failed log-on is tried once more after MAPILogon. Without a mail program
// the message is offered as a "mailto:" link, which carries no attachment
// and so is never reported as sent. A client that itself only opens such a
// link (export/mail/mailclient.h) counts as no mail program.
#include "export/mail/mail.h"

#include "export/mail/mailclient.h"

#include <windows.h>

#include <mapi.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

// A function of a loaded library as its declared type (through the generic
// function type, which any function pointer converts to and back).
template <class Function> Function procAddress(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

int openLink(HWND owner, const char* address, const char* subject, const char* body)
{
    const std::string link = mailLink(address, subject, body);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteA(owner, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32 ? MAIL_LINK : MAIL_FAILED;
}

} // namespace

// The key's default value names the client's key, whose "DLLPath" names
// the DLL.
std::string mailDefaultClientDll()
{
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        char client[256] = "";
        DWORD size = sizeof client - 1;
        if (RegGetValueA(root, "Software\\Clients\\Mail", nullptr, RRF_RT_REG_SZ, nullptr, client,
                         &size) != ERROR_SUCCESS ||
            client[0] == 0)
            continue;
        const std::string key = std::string("Software\\Clients\\Mail\\") + client;
        char dll[MAX_PATH + 1] = "";
        size = sizeof dll - 1;
        if (RegGetValueA(root, key.c_str(), "DLLPath", RRF_RT_REG_SZ, nullptr, dll, &size) ==
            ERROR_SUCCESS)
            return dll;
    }
    return {};
}

int mailSend(WindowHandle owner, const char* address, const char* subject, const char* body,
             const char* attachment)
{
    HWND window = reinterpret_cast<HWND>(owner);
    // A client that only opens a link would report every message as sent.
    HMODULE mapi =
        mailClientIsLinkOnly(mailDefaultClientDll().c_str()) ? nullptr : LoadLibraryA("MAPI32.DLL");
    const auto send = mapi ? procAddress<LPMAPISENDMAIL>(mapi, "MAPISendMail") : nullptr;
    if (send == nullptr) {
        if (mapi)
            FreeLibrary(mapi);
        return openLink(window, address, subject, body);
    }
    std::string recipientAddress = std::string("SMTP:") + (address ? address : "");
    MapiRecipDesc recipient{};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = const_cast<char*>(address ? address : "");
    recipient.lpszAddress = recipientAddress.data();
    std::string path = attachment ? attachment : "";
    const char* slash = std::strrchr(path.c_str(), '\\');
    std::string fileName = slash ? slash + 1 : path;
    MapiFileDesc file{};
    file.nPosition = static_cast<ULONG>(-1);
    file.lpszPathName = path.data();
    file.lpszFileName = fileName.data();
    MapiMessage message{};
    message.lpszSubject = const_cast<char*>(subject ? subject : "");
    message.lpszNoteText = const_cast<char*>(body ? body : "");
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    if (!path.empty()) {
        message.nFileCount = 1;
        message.lpFiles = &file;
    }
    const FLAGS flags = MAPI_LOGON_UI | MAPI_DIALOG;
    ULONG result = send(0, reinterpret_cast<ULONG_PTR>(window), &message, flags, 0);
    if (result == MAPI_E_LOGIN_FAILURE) {
        const auto logon = procAddress<LPMAPILOGON>(mapi, "MAPILogon");
        const auto logoff = procAddress<LPMAPILOGOFF>(mapi, "MAPILogoff");
        LHANDLE session = 0;
        if (logon && logon(reinterpret_cast<ULONG_PTR>(window), nullptr, nullptr, 0, 0, &session) ==
                         SUCCESS_SUCCESS) {
            result = send(session, reinterpret_cast<ULONG_PTR>(window), &message, flags, 0);
            if (logoff)
                logoff(session, reinterpret_cast<ULONG_PTR>(window), 0, 0);
        }
    }
    FreeLibrary(mapi);
    if (result == SUCCESS_SUCCESS)
        return MAIL_SENT;
    if (result == MAPI_USER_ABORT)
        return MAIL_CANCELLED;
    return openLink(window, address, subject, body);
}
