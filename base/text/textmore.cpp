// Further text helpers. See textmore.h.
#include "base/text/textmore.h"

#include <cstring>

// The search resumes one byte after each hit, so overlapping occurrences count: "aa" in "aaa" is
// found at 0 for n = 1 and at 1 for n = 2.
int strFindText(const char* text, const char* pattern, int n)
{
    if (text == nullptr || pattern == nullptr || text[0] == 0 || pattern[0] == 0)
        return -1;
    if (n < 1)
        n = 1;
    for (const char* p = std::strstr(text, pattern); p != nullptr; p = std::strstr(p + 1, pattern))
        if (--n == 0)
            return static_cast<int>(p - text);
    return -1;
}

int strBlankQuotes(char* text)
{
    int count = 0;
    for (char* p = text; p != nullptr && *p; ++p)
        if (*p == '\'' || *p == '"') {
            *p = ' ';
            ++count;
        }
    return count;
}

int strCopyMax(char* target, const char* source, int n)
{
    if (target == nullptr)
        return -1;
    int k = 0;
    // With a null source or n below 1, k stays 0 and the terminator empties the target. Otherwise
    // up to n + 1 bytes are written.
    if (source != nullptr)
        for (; k < n && source[k]; ++k)
            target[k] = source[k];
    target[k] = 0;
    return k;
}

int strAppendMax(char* target, const char* source, int n)
{
    if (target == nullptr)
        return -1;
    const int length = static_cast<int>(std::strlen(target));
    // A null source copies nothing and only rewrites the terminator, so the old length comes back.
    return length + strCopyMax(target + length, source, n);
}

int strCompareSafe(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    const int c = std::strcmp(a, b);
    // strcmp promises only the sign of its result, hence the reduction to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
