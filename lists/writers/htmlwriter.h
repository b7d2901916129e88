// The HTML page writer: opens, heads and closes every HTML page the program
// writes (the HTML export of a printed list, the protocol and club pages)
// and offers paragraphs, line breaks, table tags and the frameset page.
// Pages are written in code page 1252 without a character-set
// declaration; lines end with CR LF. A page is an open file handle of
// base/files; -1 means no page, and every call does nothing for it.
//
// The page colours are the shell's HTML colours (0xRRGGBB): the shell
// installs its source with htmlSetColourSource at start-up; without one the
// defaults apply. Texts from data (titles, paragraphs) are escaped.
#pragma once

#include <cstdint>

// Flags of htmlBeginPage.
enum : int {
    HTML_PAGE_STYLE = 1,  // the style sheet
    HTML_PAGE_SCRIPT = 2, // the script of the result pages
    HTML_PAGE_BODY = 4,   // the body tag
};

// Deletes any old file of that path, creates it and writes the page head.
// The handle, or -1 when the file cannot be created.
int htmlBeginPage(const char* path, const char* title, int flags);
// With footer above 0 the footer (back link and the program's home page),
// then "</body></html>"; closes the file. 1 when every write of the page
// went through (the page writers leave their results to this close); 0
// when one failed or the close did: the file is then cut and the caller
// reports it and removes it.
[[nodiscard]] int htmlEndPage(int handle, int footer);
// One paragraph: of the class when the name is not empty, with bold, italic
// and underline as asked; the text " " alone is written as "&nbsp;".
void htmlWriteParagraph(int handle, const char* className, const char* text, int bold, int italic,
                        int underline);
// n times "<br />"; nothing for n below 1.
void htmlWriteBreaks(int handle, int n);
// A table start with columns above 0, else a table end.
void htmlWriteTableTag(int handle, int columns, int border);
// The frameset page of the title frame "tvqtop.htm" above the data frame
// "tvqmain.htm".
void htmlWriteFrameset(int handle);

// The colour of a kind (1 body, 10 text, 11 headings, 20 to 22 links) as
// 0xRRGGBB, from the installed source (null: the defaults again).
using HtmlColourSource = uint32_t (*)(int kind);
void htmlSetColourSource(HtmlColourSource source);
uint32_t htmlPageColour(int kind);
// The address of the program's home page in the page footer, a setting of
// the installation (null: the default again).
void htmlSetHomePage(const char* address);
// Drops the colour source and the home page (tests).
void htmlWriterReset();
