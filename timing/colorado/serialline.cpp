// The serial line seam's factory and the port names. See serialline.h.
#include "timing/colorado/serialline.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

SerialLineFactory s_factory = nullptr;

} // namespace

void coloSetLineFactory(SerialLineFactory factory)
{
    s_factory = factory;
}

SerialLineFactory coloLineFactory()
{
    return s_factory;
}

void serialMarkPorts(const char* names, size_t size, uint8_t* map)
{
    for (size_t at = 0; at < size && names[at] != 0;) {
        const char* name = names + at;
        // The length is bounded by the rest of the buffer, so a last name without its zero byte is
        // not read past the end.
        const size_t length = strnlen(name, size - at);
        at += length + 1;
        if (length <= 3 || std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
            std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
            std::toupper(static_cast<unsigned char>(name[2])) != 'M')
            continue;
        int n = 0;
        size_t i = 3;
        // Stopping at 1000 prevents overflow. "COM12345" stops with n = 1234 and one digit unread,
        // so the test for i == length rejects it.
        for (; i < length && std::isdigit(static_cast<unsigned char>(name[i])) && n < 1000; ++i)
            n = n * 10 + (name[i] - '0');
        if (i == length && n >= 1 && n <= 255)
            map[n / 8] = static_cast<uint8_t>(map[n / 8] | (1u << (n % 8)));
    }
}

void serialDeviceName(int n, char* name, size_t size)
{
    std::snprintf(name, size, n <= 9 ? "COM%d" : "\\\\.\\COM%d", n);
}
