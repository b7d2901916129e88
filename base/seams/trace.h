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

// Further operations of the channel, in the win tree only.
//
// mode 1 switches the channel on and looks for the viewer at once; -1
// switches it off (nothing is sent until it is on again) and frees the
// message block. Returns 1 when the channel is available afterwards.
int traceSwitch(int mode);
// Sends "%ld,%ld,%ld,%ld,%s" of four numbers and a text, announced with
// message 1046 and lparam 7. 1, or 0 when the channel is not available.
int traceNumbers(long a, long b, long c, long d, const char* text);
// Sends a value as its decimal text with WM_SETTEXT and wparam 2 (not
// announced). 1, or 0 when the channel is not available.
int traceValue(long value);
// Sends up to kTraceBinaryMax bytes (more are cut) behind their length as a
// 32-bit integer with WM_SETTEXT and wparam 3 (not announced). 1, or 0 when
// the channel is not available.
constexpr int kTraceBinaryMax = 2044;
int traceBinary(const void* data, int length);
