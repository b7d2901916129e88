// Further operations on the movable arrays. See arraysmore.h.
#include "base/mem/arraysmore.h"

#include <cstring>

// Overwrites the handles, so it suits fresh or already freed descriptors.
void arrInitRun(HandleArray* array, int n)
{
    for (int i = 0; array != nullptr && i < n; ++i)
        arrInit(array + i);
}

void arrRowTextInitRun(RowTextArray* array, int n)
{
    for (int i = 0; array != nullptr && i < n; ++i)
        arrRowTextInit(array + i);
}

int arrRowTextCopyText(RowTextArray* array, uint32_t offset, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return -1;
    // Set before the remaining checks, so each later -1 leaves an empty text in the buffer.
    buffer[0] = 0;
    if (array == nullptr || offset >= array->textUsed)
        return -1;
    const char* texts = arrRowTextLockTexts(array);
    if (texts == nullptr)
        return -1;
    // The pool's used bytes end with a terminator; never read past them.
    const void* end = std::memchr(texts + offset, 0, array->textUsed - offset);
    int length = -1;
    // No zero is found when a shrinking resize has cut the last text; the result then stays -1.
    if (end != nullptr) {
        const size_t n = static_cast<size_t>(static_cast<const char*>(end) - (texts + offset));
        // Strictly below size because the terminator needs a byte too: size 4 takes "abc" but
        // refuses "abcd".
        if (n < static_cast<size_t>(size)) {
            std::memcpy(buffer, texts + offset, n + 1);
            length = static_cast<int>(n);
        }
    }
    arrRowTextUnlockTexts(array);
    return length;
}
