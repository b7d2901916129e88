// String-table texts by number. See restext.h.
#include "base/text/restext.h"

#include "base/appstate.h"
#include "base/text/text.h"
#include "base/seams/uiservices.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The shared text buffer, or a private one before start-up has made it.
char* sharedBuffer(int* size)
{
    // Static, so the returned pointer outlives the call; the next early load overwrites the text.
    static char early[1024];
    if (AppTextBlock* t = appText()) {
        *size = static_cast<int>(sizeof t->textBuffer);
        return t->textBuffer;
    }
    *size = static_cast<int>(sizeof early);
    return early;
}

int formatInto(char* out, int size, const char* format, std::va_list args)
{
    if (size < 1)
        return 0;
    const int n = std::vsnprintf(out, size, format, args);
    if (n < 0) {
        out[0] = 0;
        return 0;
    }
    // vsnprintf returns the length the whole text would have had. With size 10 and a 15-character
    // result, 9 characters were written and 9 is returned.
    return n < size ? n : size - 1;
}

} // namespace

int resLoadText(int id)
{
    int size = 0;
    char* buffer = sharedBuffer(&size);
    if (id != 0 && resLoadRaw(id, buffer, size) > 0)
        return 1;
    std::snprintf(buffer, size, "Textresource %ld nicht definiert", static_cast<long>(id));
    return 0;
}

namespace {

// Loads into one of the shared buffers (a private one before start-up has
// made them), with the fallback text of resLoadText.
int loadInto(int id, bool line)
{
    // Separate from the early buffer of sharedBuffer, but line and work text share this one until
    // the block exists.
    static char early[1024];
    AppTextBlock* t = appText();
    char* buffer = early;
    int size = static_cast<int>(sizeof early);
    if (t != nullptr) {
        buffer = line ? t->lineBuffer : t->workText;
        // The size must follow the same choice as the pointer, because the two arrays differ in
        // length.
        size = static_cast<int>(line ? sizeof t->lineBuffer : sizeof t->workText);
    }
    if (id != 0 && resLoadRaw(id, buffer, size) > 0)
        return 1;
    std::snprintf(buffer, size, "Textresource %ld nicht definiert", static_cast<long>(id));
    return 0;
}

} // namespace

int resLoadLine(int id)
{
    return loadInto(id, true);
}

int resLoadWork(int id)
{
    return loadInto(id, false);
}

int resLoadString(int id, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    const int n = id != 0 ? resLoadRaw(id, buffer, size) : 0;
    if (n > 0)
        return n;
    // Cleared again so that the empty result does not depend on what the loader left behind.
    buffer[0] = 0;
    msgBoxFormat(MSGF_ERROR, 23014, 0, static_cast<long>(id));
    return 0;
}

// No size is passed, so the caller's buffer must hold kResTextSize bytes.
int resGetText(char* buffer, int id)
{
    return resLoadString(id, buffer, kResTextSize);
}

int resAppendText(char* buffer, int size, int id)
{
    if (buffer == nullptr || size < 1)
        return 0;
    // The bounded search also copes with a buffer that has no terminator; the next line then cuts
    // it at size - 1. With size 10 and "abc" in place, 7 bytes remain, room for 6 more characters.
    const int used = static_cast<int>(strnlen(buffer, size - 1));
    buffer[used] = 0;
    char text[kResTextSize];
    // The result can be ignored: a missing text leaves an empty string, and appending that changes
    // nothing.
    resLoadString(id, text, sizeof text);
    return used + strCopyLimited(buffer + used, text, size - used);
}

int resFormatText(int id, int32_t value, char* output, int size)
{
    if (output == nullptr || size < 1)
        return 0;
    output[0] = 0;
    char format[kResTextSize];
    // Goes to the raw loader instead of resLoadString, which would show the message box.
    if (id == 0 || resLoadRaw(id, format, sizeof format) <= 0)
        return 0;
    resFormatHook();
    std::snprintf(output, size, format, static_cast<long>(value));
    return 1;
}

int resFormat(char* buffer, int size, int id, ...)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    char format[kResTextSize];
    if (resLoadString(id, format, sizeof format) == 0) {
        appPostQuit(0);
        return 0;
    }
    resFormatHook();
    std::va_list args;
    va_start(args, id);
    // The values must match the conversions of the table text in number, order and type.
    const int n = formatInto(buffer, size, format, args);
    va_end(args);
    return n;
}

// The formatters call this once the format is loaded and before it is used, so a missing text
// never gets here.
void resFormatHook()
{
}
