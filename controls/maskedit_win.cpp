// The masked edit zivcMask: its creation text is the mask, compiled into a
// block that the window owns (controls/mask.h). Typing overwrites one input
// position at a time and passes over fixed characters; Backspace and Delete
// blank positions; Home, Left, Right and the mouse select input positions;
// texts set or pasted are checked against the mask as a whole. The block's
// display always follows the window text, which is read back before every
// check. See edit.h.
#include "base/mem/movable.h"
#include "controls/beep.h"
#include "controls/edit.h"
#include "controls/mask.h"
#include "controls/toolkit.h"

#include <cstring>
#include <string>

namespace {

// Puts mask rules on top of an edit control. Messages enter zivcMaskWndProc; the ones it handles
// need a compiled block in the window's extra words, and without one nearly all of them go to
// ctlEditBaseProc. New text passes ctlMaskCheckInput first, then reaches the window through
// ctlMaskPutText or, for a typed character, through the shared WM_CHAR handling. The edit's own
// selection is the only record of the current position, so the helpers read it and set it again
// after each step. ctlMaskApply exchanges the block and WM_NCDESTROY frees the last one.
constexpr int kBlockWord = 0;
constexpr int kStartWord = 1;
constexpr UINT kRefusedBeep = static_cast<UINT>(-1);
constexpr size_t kPasteLimit = 1024; // longer texts cannot fit any mask

// This control's words start behind the extra bytes of the system edit class, so they do not
// overwrite the edit's own data.
int wordBase()
{
    return static_cast<int>(ctlSystemClassInfo(CTL_SLOT_EDIT, CTL_INFO_EXTRA));
}

int startPosOf(HWND mask)
{
    return static_cast<int>(ctlGetWord(mask, wordBase(), kStartWord));
}

// The creation text in code page 1252, whatever the system's code page.
std::string creationText(HWND edit)
{
    // The extra character is for the terminator; the resize below cuts the string to what was
    // really copied.
    std::wstring wide(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    wide.resize(
        static_cast<size_t>(GetWindowTextW(edit, wide.data(), static_cast<int>(wide.size()))));
    std::string text(wide.size() * 2 + 1, '\0');
    const int n = WideCharToMultiByte(1252, 0, wide.c_str(), static_cast<int>(wide.size()),
                                      text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    // An empty text makes the conversion return 0, which gives an empty mask text.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// The block locked, with its display set to the window's text.
class Locked {
  public:
    // The display is a snapshot of the window text at construction; later text changes need a new
    // Locked. Without a mask get() is null, which the mask rules accept.
    explicit Locked(HWND mask) : lock_(ctlMaskBlock(mask))
    {
        if (lock_.get())
            maskSetDisplay(lock_.get(), ctlEditText(mask).c_str());
    }
    uint8_t* get() const { return lock_.get(); }

  private:
    MaskLock lock_;
};

void select(HWND mask, int from, int to)
{
    SendMessageA(mask, EM_SETSEL, static_cast<WPARAM>(from), to);
}

int selectionStart(HWND mask, int* end = nullptr)
{
    DWORD start = 0;
    DWORD stop = 0;
    // The pointers receive full 32-bit positions; the message's return value packs them into 16
    // bits each.
    SendMessageA(mask, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&stop));
    if (end)
        *end = static_cast<int>(stop);
    return static_cast<int>(start);
}

// Shows a text through the shared behaviour, without the input check.
void showText(HWND mask, const char* text)
{
    // Sending WM_SETTEXT to the window instead would come back through the input check and
    // ctlMaskPutText to this function without end.
    ctlEditBaseProc(mask, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void freeBlock(HWND mask)
{
    memFree(ctlMaskBlock(mask));
    // The cleared word makes later messages treat the window as a plain field instead of using the
    // freed handle.
    ctlSetWord(mask, wordBase(), kBlockWord, 0);
}

// Blanks the input position pos and selects it.
void blank(HWND mask, int pos)
{
    // No check is needed, because a space is allowed at every input position. Setting the text
    // loses the selection, so it is set again afterwards.
    ctlMaskPutText(mask, " ", 1, pos);
    select(mask, pos, pos + 1);
}

// Example with two digits, a fixed ":" and two digits: a digit typed at position 1 replaces that
// character, the caret lands on 2, the colon is skipped and position 3 is selected. At the end of
// the mask pos equals count, so the check refuses the character.
LRESULT typed(HWND mask, WPARAM c, LPARAM lParam)
{
    int pos = ctlMaskTypingPos(mask);
    {
        Locked m(mask);
        pos = maskSkipFixed(m.get(), pos);
    }
    const char text[1] = {static_cast<char>(c)};
    if (!ctlMaskCheckInput(mask, text, 1, pos)) {
        ctlBeep(kRefusedBeep);
        return 0;
    }
    // With one character selected the edit replaces it instead of inserting, so the characters
    // behind it do not shift.
    select(mask, pos, pos + 1);
    const LRESULT r = ctlEditBaseProc(mask, WM_CHAR, c, lParam);
    Locked m(mask);
    const int next = maskSkipFixed(m.get(), selectionStart(mask));
    select(mask, next, next + 1);
    return r;
}

void backspace(HWND mask)
{
    if (!ctlEditSelectionNotAll(mask)) {
        ctlMaskRefresh(mask);
        return;
    }
    int end = 0;
    const int start = selectionStart(mask, &end);
    // A selection of one position counts as the caret, so the position before it is blanked; a
    // longer one blanks only its last input position. In "12:34" with 3 selected, the search
    // starts at 2, skips the colon and blanks 1.
    const int point = end - start >= 2 ? end : start;
    if (point == 0)
        return;
    select(mask, point, point);
    if (ctlMaskSelectPrev(mask))
        blank(mask, selectionStart(mask));
}

void deleteKey(HWND mask)
{
    if (!ctlEditSelectionNotAll(mask)) {
        ctlMaskRefresh(mask);
        return;
    }
    const int start = selectionStart(mask);
    // Fixed positions and the place behind the last one (-1) are left alone.
    if (ctlMaskIsInputPos(mask, start) != 1)
        return;
    select(mask, start, start + 1);
    blank(mask, start);
    // When no input position follows, the blanked one stays selected.
    ctlMaskSelectNext(mask);
}

// Home, Left and Right inside a field whose text is not fully selected; false
// leaves the key to the shared behaviour.
bool cursorKey(HWND mask, WPARAM key)
{
    // With Shift held the shared behaviour extends the selection.
    if (!ctlEditSelectionNotAll(mask) || GetKeyState(VK_SHIFT) < 0)
        return false;
    Locked m(mask);
    const int start = selectionStart(mask);
    switch (key) {
    case VK_HOME: {
        // Puts the caret at the front even when the mask has no input position.
        select(mask, 0, 0);
        const int first = maskNextInput(m.get(), 0);
        if (first >= 0)
            select(mask, first, first + 1);
        return true;
    }
    case VK_LEFT:
        if (start > 0)
            ctlMaskSelectPrev(mask);
        // The key is consumed even when no input position lies to the left, so the selection stays
        // where it is.
        return true;
    case VK_RIGHT: {
        if (ctlMaskSelectNext(mask))
            return true;
        // From the last input position the caret moves just behind it, and a further Right goes to
        // the shared behaviour. Without input positions behind is 0, so the key is passed on at
        // once.
        const int behind = maskLastInput(m.get()) + 1;
        if (start >= behind)
            return false;
        select(mask, behind, behind);
        return true;
    }
    default: return false;
    }
}

void clicked(HWND mask)
{
    int end = 0;
    const int start = selectionStart(mask, &end);
    if (end - start >= 2 || !ctlEditSelectionNotAll(mask))
        return;
    Locked m(mask);
    // A click on the colon of "12:34" selects position 1; with no input position before the click
    // the caret stays.
    const int pos = maskIsInputPos(m.get(), start) == 1 ? start : maskPrevInput(m.get(), start - 1);
    if (pos >= 0)
        select(mask, pos, pos + 1);
}

std::string clipboardText(HWND owner, bool* tooLong)
{
    std::string text;
    *tooLong = false;
    if (!OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(data))) {
            const size_t room = GlobalSize(data);
            // The scan stays inside the clipboard's memory even without a terminator, and looks
            // one character past the limit to tell a text of exactly 1024 from a longer one.
            const size_t n = strnlen(p, room < kPasteLimit + 1 ? room : kPasteLimit + 1);
            *tooLong = n > kPasteLimit;
            text.assign(p, *tooLong ? 0 : n);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace

MemHandle ctlMaskBlock(HWND mask)
{
    return reinterpret_cast<MemHandle>(ctlGetWord(mask, wordBase(), kBlockWord));
}

int ctlMaskApply(HWND mask, const char* text)
{
    // The old block goes first, so a text that yields no block leaves a plain field.
    freeBlock(mask);
    MaskScan scan;
    MemHandle block = maskCompileText(text, &scan);
    // Stored before the type branch, so a "POS:" ahead of a "TYP:" still holds when the predefined
    // mask has none of its own.
    if (scan.startPos >= 0)
        ctlSetWord(mask, wordBase(), kStartWord, scan.startPos);
    if (scan.hasType)
        return ctlMaskApplyType(mask, scan.type);
    if (block == nullptr)
        return 0;
    // From here the window owns the block.
    ctlSetWord(mask, wordBase(), kBlockWord, reinterpret_cast<LONG_PTR>(block));
    ctlMaskRefresh(mask);
    return 1;
}

int ctlMaskApplyType(HWND mask, int type)
{
    const int effective = maskEffectiveType(type);
    // An unknown type sent by MKM_SETTYPE leaves the present mask in place.
    if (effective == 0)
        return 0;
    return ctlMaskApply(mask, MaskTypeTable[effective - 1]);
}

int ctlMaskRefresh(HWND mask)
{
    int result = 0;
    {
        MaskLock lock(ctlMaskBlock(mask));
        if (maskCount(lock.get()) > 0) {
            maskResetDisplay(lock.get());
            showText(mask, maskDisplay(lock.get()));
            result = 1;
        }
    }
    // Sent after the lock is released, because the parent's handler runs inside this call and may
    // set another mask. It is sent without a mask too.
    SendMessageA(GetParent(mask), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(mask), EN_CHANGE),
                 reinterpret_cast<LPARAM>(mask));
    return result;
}

int ctlMaskIsInputPos(HWND mask, int pos)
{
    MaskLock lock(ctlMaskBlock(mask));
    return maskIsInputPos(lock.get(), pos);
}

int ctlMaskCheckInput(HWND mask, const char* text, int n, int pos)
{
    int result = 0;
    {
        Locked m(mask);
        result = maskCheckText(m.get(), text, n, pos);
    }
    // An accepted empty text resets the field here, so callers put only texts with n above 0.
    if (result && n == 0)
        ctlMaskRefresh(mask);
    return result;
}

// Checks nothing itself; callers test the text first.
void ctlMaskPutText(HWND mask, const char* text, int n, int pos)
{
    Locked m(mask);
    if (m.get() == nullptr)
        return;
    maskPutText(m.get(), text, n, pos);
    showText(mask, maskDisplay(m.get()));
}

int ctlMaskSelectPrev(HWND mask)
{
    MaskLock lock(ctlMaskBlock(mask));
    // Starts one before the selection, so the current position is never found again; on 0 the
    // selection is unchanged.
    const int pos = maskPrevInput(lock.get(), selectionStart(mask) - 1);
    if (pos < 0)
        return 0;
    select(mask, pos, pos + 1);
    return 1;
}

int ctlMaskSelectNext(HWND mask)
{
    MaskLock lock(ctlMaskBlock(mask));
    const int pos = maskNextInput(lock.get(), selectionStart(mask) + 1);
    if (pos < 0)
        return 0;
    select(mask, pos, pos + 1);
    return 1;
}

int ctlMaskTypingPos(HWND mask)
{
    Locked m(mask);
    // The result may be a fixed position; typed moves it forward.
    return maskTypingPos(m.get(), selectionStart(mask), ctlEditSelectionNotAll(mask) == 0,
                         startPosOf(mask));
}

int ctlMaskPaste(HWND mask)
{
    bool tooLong = false;
    const std::string text = clipboardText(mask, &tooLong);
    // An empty clipboard is ignored silently, while a text over the limit also arrives empty but
    // is refused with a beep.
    if (text.empty() && !tooLong)
        return 0;
    // Only the start of the selection matters: the text overwrites n positions from there, however
    // many were selected.
    const int start = selectionStart(mask);
    const int n = static_cast<int>(text.size());
    if (tooLong || !ctlMaskCheckInput(mask, text.c_str(), n, start)) {
        ctlBeep(kRefusedBeep);
        return 0;
    }
    ctlMaskPutText(mask, text.c_str(), n, start);
    select(mask, start, start + n);
    return 1;
}

LRESULT CALLBACK zivcMaskWndProc(HWND mask, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool hasMask = message != WM_CREATE && ctlMaskBlock(mask) != nullptr;
    switch (message) {
    case WM_CREATE: {
        const LRESULT r = ctlEditBaseProc(mask, message, wParam, lParam);
        // The shared creation runs first, and -1 means the window will not exist, so no block is
        // made for it.
        if (r != -1)
            ctlMaskApply(mask, creationText(mask).c_str());
        return r;
    }
    case WM_NCDESTROY: freeBlock(mask); break;
    case MKM_SETMASK: return ctlMaskApply(mask, reinterpret_cast<const char*>(lParam));
    case MKM_SETTYPE: return ctlMaskApplyType(mask, static_cast<int>(wParam));
    case MKM_SETDEFAULT: {
        MaskLock lock(ctlMaskBlock(mask));
        // Changes only the block; the new default shows at the next reset.
        return maskSetDefault(lock.get(), reinterpret_cast<const char*>(lParam));
    }
    case WM_USER + 102:
    case WM_USER + 104:
    case WM_USER + 106: return 1;
    case WM_SETTEXT: {
        if (!hasMask)
            break;
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        const int n = static_cast<int>(std::strlen(text));
        // A shorter text overwrites only the front: "99" set over "12:34" gives "99:34".
        if (ctlMaskCheckInput(mask, text, n, 0) && n > 0)
            ctlMaskPutText(mask, text, n, 0);
        return 0;
    }
    case WM_CHAR:
        if (!hasMask)
            break;
        switch (wParam) {
        case 3:  // Ctrl+C
        case 9:  // Tab
        case 13: // Enter
        case 24: // Ctrl+X
            break;
        case 8: backspace(mask); return 0;
        case 22: ctlMaskPaste(mask); return 0;
        default: return typed(mask, wParam, lParam);
        }
        break;
    case WM_PASTE:
        if (!hasMask)
            break;
        ctlMaskPaste(mask);
        return 0;
    case WM_KEYDOWN:
        if (!hasMask)
            break;
        if (wParam == VK_DELETE) {
            deleteKey(mask);
            return 0;
        }
        if ((wParam == VK_HOME || wParam == VK_LEFT || wParam == VK_RIGHT) &&
            cursorKey(mask, wParam))
            return 0;
        break;
    case WM_LBUTTONUP: {
        // The shared handling settles the selection before clicked adjusts it.
        const LRESULT r = ctlEditBaseProc(mask, message, wParam, lParam);
        if (hasMask)
            clicked(mask);
        return r;
    }
    default: break;
    }
    return ctlEditBaseProc(mask, message, wParam, lParam);
}
