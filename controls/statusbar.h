// The status bar zivcClassStatusBar of the main window: panes of text,
// clock and date that refresh themselves through the clock seam, and a
// percent bar. WM_SETTEXT with the pane index in wparam sets a pane's text
// (SetWindowText sets pane 0); a text "%" followed by a number shows the
// percent bar in that pane until the pane gets a text again. The main window
// forwards its WM_SIZE; the bar then lies along the bottom of its parent.
// The pane texts cannot be read back (WM_GETTEXT answers the window's own,
// empty text): statusBarPaneText is there for that.
#pragma once

#include "controls/statusbarrules.h"

#include <windows.h>

#include <string>

constexpr char kZivcClassStatusBar[] = "zivcClassStatusBar";
constexpr int kStatusBarId = 991;
// The bar's clock timer.
constexpr UINT_PTR kStatusTimer = 2;

// Creates the bar as a visible child (id 991) of parent, registering its
// class on the first successful call. Null without a parent or when the
// class cannot be registered (it is tried again at the next call).
HWND ctlCreateStatusBar(HINSTANCE instance, HWND parent, const StatusPaneSet* shape);
LRESULT CALLBACK zivcStatusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a pane holds, for tests and diagnostics: its text, its place, and
// the bar's percent (-1 = none) with the pane that shows it. False for a
// window that is no status bar or a pane outside it.
struct StatusPaneState {
    std::string text;
    int type;
    int left;
    int right;
};
bool statusBarPane(HWND bar, int pane, StatusPaneState* state);
int statusBarPaneCount(HWND bar);
int statusBarPercent(HWND bar, int* pane);
// The refresh interval of the clock panes in ms, 0 without a clock.
int statusBarInterval(HWND bar);
