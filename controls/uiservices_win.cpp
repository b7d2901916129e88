// UI services on Windows: message boxes with string-table texts, the status
// text and the wait cursor. The progress window and the own-buttons box
// arrive with the toolkit's dialog class; until then they are plain forms.
#include "base/uiservices.h"

#include "base/appstate.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace {

int loadText(int id, char* buffer, int size)
{
    HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
    const int n = LoadStringA(module ? module : GetModuleHandleA(nullptr), id, buffer, size);
    if (n <= 0)
        std::snprintf(buffer, size, "Textresource %d nicht definiert", id);
    return n;
}

int show(int kind, const char* text, HWND owner)
{
    const int proper = kind & ~MSGF_FATAL;
    char caption[128];
    UINT style = MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL;
    int captionId = 20001;
    if (proper == MSGF_ERROR) {
        captionId = 23000;
    } else if (proper == MSGF_QUESTION || (proper & MSGF_OWNBUTTONS)) {
        captionId = 23800;
        style = MB_YESNO | MB_ICONQUESTION;
    }
    loadText(captionId, caption, sizeof caption);
    char full[2048];
    std::snprintf(full, sizeof full, "%s", text);
    if (kind & MSGF_FATAL) {
        char tail[256];
        loadText(23001, tail, sizeof tail);
        std::snprintf(full, sizeof full, "%s%s", text, tail);
    }
    const int result = MessageBoxA(owner, full, caption, style);
    if (kind & MSGF_FATAL)
        PostQuitMessage(0);
    if (style & MB_YESNO)
        return result == IDYES ? 1 : 0;
    return result;
}

HCURSOR g_waitCursor;
HCURSOR g_previousCursor;
int g_waitOn;

}  // namespace

int msgBox(int kind, int textId, WindowHandle owner)
{
    char text[1024];
    loadText(textId, text, sizeof text);
    return show(kind, text, reinterpret_cast<HWND>(owner));
}

int msgBoxFormat(int kind, int textId, int secondId, ...)
{
    char format[1024];
    const int n = loadText(textId, format, sizeof format);
    if (secondId && n > 0)
        loadText(secondId, format + n, static_cast<int>(sizeof format) - n);
    char text[2048];
    std::va_list args;
    va_start(args, secondId);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return show(kind, text, reinterpret_cast<HWND>(appState.mainWindow));
}

int msgBoxOwnButtons(WindowHandle owner, const char* text, const char* caption, int)
{
    const int r = MessageBoxA(reinterpret_cast<HWND>(owner), text, caption, MB_YESNO | MB_ICONQUESTION);
    return r == IDYES ? 1 : 2;
}

void statusSetText(int textId)
{
    AppTextBlock* t = appText();
    if (t == nullptr)
        return;
    if (textId == 0)
        std::snprintf(t->textBuffer, sizeof t->textBuffer, "%s", t->title1);
    else
        loadText(textId, t->textBuffer, sizeof t->textBuffer);
    if (appState.statusBar)
        SetWindowTextA(reinterpret_cast<HWND>(appState.statusBar), t->textBuffer);
}

void statusSetTextFormat(int textId, int32_t value)
{
    AppTextBlock* t = appText();
    if (t == nullptr)
        return;
    char format[1024];
    loadText(textId, format, sizeof format);
    std::snprintf(t->textBuffer, sizeof t->textBuffer, format, static_cast<long>(value));
    if (appState.statusBar)
        SetWindowTextA(reinterpret_cast<HWND>(appState.statusBar), t->textBuffer);
}

void statusSetProgress(int) {}
void statusProgressDialog(int) {}
void statusProgressText(int) {}
void statusProgressTextFormat(int, int32_t) {}
void statusProgressBar(int) {}

void appWaitCursor(int on)
{
    if (g_waitCursor == nullptr)
        g_waitCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
    if (on && !g_waitOn) {
        g_previousCursor = SetCursor(g_waitCursor);
        g_waitOn = 1;
    } else if (!on && g_waitOn) {
        SetCursor(g_previousCursor);
        g_waitOn = 0;
    }
}
