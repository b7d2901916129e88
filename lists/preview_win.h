// The print preview window: shows the pages of a list run one at a time,
// whole or zoomed to the page width, over the disabled owner window, until
// the operator prints or closes it. previewShow (lists/preview.h) is its
// entry; the window class is registered once by the shell at start-up (or
// by the first preview).
#pragma once

#include <windows.h>

constexpr char kPreviewWindowClass[] = "CLASS_DAZIRIVIR";

// Registers the preview's window class with menu 105 (IDM_PREVIEW) of the
// program's resources; false when the class cannot be registered.
bool previewRegisterClass(HINSTANCE instance, HICON icon);

// Shows the vertical scroll bar when the page scrolls, else hides it.
void previewSyncScrollBar(HWND window);

LRESULT CALLBACK previewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
