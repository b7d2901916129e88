// String-table texts by number: loading, appending and printf-style
// formatting, and the report of a text that the table lacks (message 23014).
// Every user-visible text of the program is such a numbered text in code
// page 1252.
//
// A text is "missing" when the table does not hold it or holds it empty; id
// 0 is always missing. The loaders report a missing text through the UI
// services (base/seams/uiservices.h); resFormat and resSetWindowTextFormat then end
// the program, because a missing text is a fault of the table itself.
//
// Integer values for the formatters are passed as long (see uiservices.h).
#pragma once

#include <cstdint>

// Seam: the raw text of an id from the text module (AppState's
// resourceModule, else the program's own module), at most size - 1
// characters. Returns the length; 0 (and an empty buffer) when the text is
// missing. Defined by base/text/restext_win.cpp from the resource script and, for
// tests, by tests/support/text_double.cpp from the generated table.
int resLoadRaw(int id, char* buffer, int size);

// Loads text id into the shared text buffer of AppTextBlock (1023
// characters); returns 1. A missing text puts "Textresource <id> nicht
// definiert" there instead and returns 0, without a message.
int resLoadText(int id);

// The same into the line buffer of AppTextBlock (1023 characters) and into
// its work text (300 characters), with the same fallback text.
int resLoadLine(int id);
int resLoadWork(int id);

// Loads text id (at most size - 1 characters); returns its length. A missing
// text leaves the buffer empty, shows the error box 23014 with the id and
// returns 0.
int resLoadString(int id, char* buffer, int size);

// resLoadString with a buffer of 256 characters.
constexpr int kResTextSize = 256;
int resGetText(char* buffer, int id);

// Appends text id (up to 255 characters, and no further than size - 1 in
// all) to the text in buffer; returns the new length. A missing text adds
// nothing (after the box of resLoadString).
int resAppendText(char* buffer, int size, int id);

// Text id (up to 255 characters) formatted with one value into output (at
// most size - 1 characters); 1, or 0 and an empty output without a message
// when the text is missing.
int resFormatText(int id, int32_t value, char* output, int size);

// Text id (up to 255 characters) formatted with the values into buffer (at
// most size - 1 characters); returns the length. A missing text shows the box
// of resLoadString, tells the message loop to quit (exit code 0) and returns
// 0 with an empty buffer.
int resFormat(char* buffer, int size, int id, ...);

// Called before every formatting of a string-table text; does nothing.
void resFormatHook();
