// Starting a downloaded program (see export/update/updatelaunch.h): WinVerifyTrust
// checks the file's Authenticode signature and its chain; the signer's
// certificate is then compared with the maker's, by its SHA-1 thumbprint
// and, when one is set up, by its subject. Only a match is started.
#include "export/update/updatelaunch.h"

#include <windows.h>

#include <shellapi.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cctype>
#include <string>

namespace {

// Starts a downloaded program once its signature and its signer are both established.
// updateLaunchVerified reduces the pinned thumbprint to bare hex digits, gives up early when there
// is nothing to compare with, and has WinVerifyTrust judge the file. While the state of that
// verification is still open, signerMatches reads the signer's certificate out of it. The state is
// closed on either outcome, and then the verdict decides whether the shell is called.
std::string hexDigits(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p)
        if (std::isxdigit(static_cast<unsigned char>(*p)))
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return out;
}

// Whether the verified file's signer certificate is the pinned one.
bool signerMatches(HANDLE state, const std::string& thumbprint, const char* subject)
{
    CRYPT_PROVIDER_DATA* data = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* signer =
        data ? WTHelperGetProvSignerFromChain(data, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* cert = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (cert == nullptr || cert->pCert == nullptr)
        return false;
    if (!thumbprint.empty()) {
        BYTE hash[20];
        DWORD size = sizeof hash;
        if (!CertGetCertificateContextProperty(cert->pCert, CERT_SHA1_HASH_PROP_ID, hash, &size))
            return false;
        static const char digits[] = "0123456789ABCDEF";
        // The hash is spelled in upper case, high half first, because hexDigits delivers the pin
        // in that form: byte 0x3a becomes "3A".
        std::string text;
        for (DWORD i = 0; i < size; ++i) {
            text += digits[hash[i] >> 4];
            text += digits[hash[i] & 15];
        }
        if (text != thumbprint)
            return false;
    }
    if (subject != nullptr && subject[0] != 0) {
        char name[512] = "";
        CertGetNameStringA(cert->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name,
                           sizeof name);
        if (lstrcmpA(name, subject) != 0)
            return false;
    }
    return true;
}

} // namespace

int updateLaunchVerified(WindowHandle owner, const char* path, const char* thumbprint,
                         const char* subject)
{
    const std::string pinned = hexDigits(thumbprint);
    if (pinned.empty() && (subject == nullptr || subject[0] == 0))
        return ULAUNCH_NO_PIN;
    if (path == nullptr || path[0] == 0)
        return ULAUNCH_NOT_VERIFIED;
    // The length -1 makes the count include the closing zero. A failed conversion counts 0 and
    // leaves an empty path.
    const int wide = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    std::wstring widePath(static_cast<size_t>(wide > 0 ? wide : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.data(), wide);
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = widePath.c_str();
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &file;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    const LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    const bool ok = verdict == ERROR_SUCCESS && signerMatches(trust.hWVTStateData, pinned, subject);
    // The certificate read by signerMatches belongs to this state, so closing comes after the
    // comparison.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    if (!ok)
        return ULAUNCH_NOT_VERIFIED;
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteA(reinterpret_cast<HWND>(owner), "open", path, nullptr, nullptr, SW_HIDE));
    // ShellExecuteA reports success by a value above 32; lower ones are error codes.
    return started > 32 ? ULAUNCH_STARTED : ULAUNCH_FAILED;
}
