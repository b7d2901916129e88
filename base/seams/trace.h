// Debug trace channel: texts sent to an outside trace-viewer window when one
// runs (a window whose class name and title are both kTraceWindowName). Each
// text is announced with message 1046 (wparam 0, lparam 1) and then sent with
// WM_SETTEXT. Without such a window the calls cost one window search each and
// do nothing.
//
// Defined by base/seams/trace_win.cpp; tests use tests/support/trace_double.cpp,
// which records the texts.
#pragma once

constexpr const char kTraceWindowName[] = "TavenaTrace";
constexpr unsigned kTraceAnnounce = 1046;

// Formats printf-style (2048 bytes at most) and sends the text; 1, or 0 when
// the channel is not available.
int traceFormat(const char* format, ...);
// Sends the text (2047 bytes at most); 1, or 0 when the channel is not
// available.
int traceText(const char* text);
