// A small writer of Rich Text Format documents: rtfBeginDocument creates the
// file and writes a fixed document head (font, colour and style tables,
// document information, A4 page layout, optional header and footer with
// the page number), numbered control codes write paragraph and character
// formatting, rtfWriteText writes program text with the escapes RTF needs,
// and rtfEndDocument closes the document. Line ends in the file are CR LF,
// which RTF readers ignore.
//
// Texts are code page 1252 and every byte is written as its own letter.
// "\", "{" and "}" are escaped, so data
// text never turns into RTF source; a TAB becomes "\tab ", CR LF "\line",
// every byte of 0x80 and above "\'hh". Control words of the caller's own
// go through rtfWriteRaw.
#pragma once

#include <cstdint>

// Style sizes of every document: font sizes in half-points, line spacing
// in twips.
constexpr int kRtfNormalSize = 22;
constexpr int kRtfLineSpacing = 260;
constexpr int kRtfFixedSize = 20;
constexpr int kRtfHeadingSize = 24;

// Control codes of rtfWriteControl.
enum : int {
    RTF_NEWLINE = 1,   // CR LF
    RTF_PAR = 2,       // paragraph end
    RTF_PAGE = 3,      // page break
    RTF_GROUP = 4,     // CR LF and group start
    RTF_GROUP_END = 5, // group end
    RTF_WHITE_BAR = 6, // a thin white paragraph in heading-2 size
    RTF_BLACK_BAR = 7, // back to black in the normal size
    RTF_HEADING1 = 8,  // heading 1 with a group opened
    RTF_HEADING2 = 9,  // heading 2 rule
    RTF_BODY = 10,     // plain justified body text
    RTF_BOLD = 21,
    RTF_UNDERLINE = 22,
    RTF_PLAIN = 23,  // plain paragraph of style 0
    RTF_STYLE2 = 24, // underlined bold heading style 2
    RTF_STYLE3 = 25, // bold heading style 3
    RTF_STYLE4 = 26, // underlined style 4
};

// Creates (or truncates) the file and writes the document head; header and
// footer text (null or empty: none) go into the page header and footer.
// The file handle, or -1 when the file cannot be created (nothing written).
int rtfBeginDocument(const char* path, const char* header, const char* footer);
// The writers below keep a failed write with the file handle and answer
// nothing: rtfEndDocument answers for the whole document.
// The control text of a code; nothing for an unknown code.
void rtfWriteControl(int file, int code);
// A program text with escapes.
void rtfWriteText(int file, const char* text);
// RTF source of the caller's own, unchanged (control words).
void rtfWriteRaw(int file, const char* source);
// With a note that is not empty: the text and a footnote group of the note.
void rtfWriteFootnote(int file, const char* text, const char* note);
// Writes "}" and CR LF and closes the file: 1 when every write of the
// document went through (the writers above leave their results to this
// close), 0 when one failed or the close did (the file is then cut).
[[nodiscard]] int rtfEndDocument(int file);
