// Classification of the Simple MAPI client (see mailclient.h).
#include "export/mail/mailclient.h"

#include "base/text/codepage.h"

#include <cctype>
#include <cstring>

namespace {

// Percent-encoding of a mailto part, over its UTF-8 bytes.
std::string encoded(const char* text)
{
    // Digits in the order of their value, so a four-bit number is its own index.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Each byte is coded by itself: "ü" in code page 1252 is two bytes in UTF-8 and comes out as
    // "%C3%BC". A null text counts as empty.
    for (const char ch : cpAnsiToUtf8(text ? text : "")) {
        const auto c = static_cast<unsigned char>(ch);
        // strchr also finds the terminating zero of its list, so a zero byte has to be ruled out
        // first.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            (c != 0 && std::strchr("-_.~@", c) != nullptr)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string mailLink(const char* address, const char* subject, const char* body)
{
    return "mailto:" + encoded(address) + "?subject=" + encoded(subject) + "&body=" + encoded(body);
}

bool mailClientIsLinkOnly(const char* dllPath)
{
    if (dllPath == nullptr)
        return false;
    const char* name = dllPath;
    for (const char* p = dllPath; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    static const char linkOnly[] = "winemapi.dll";
    // sizeof counts the terminating zero, so the name must have 12 characters. This also keeps
    // name[i] in bounds below.
    if (std::strlen(name) != sizeof linkOnly - 1)
        return false;
    for (size_t i = 0; i < sizeof linkOnly - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != linkOnly[i])
            return false;
    return true;
}
