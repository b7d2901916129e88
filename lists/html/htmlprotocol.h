// The meet as static web pages for publishing: the results protocol as one
// page per session (an index of the session's events, then per event its
// results as preformatted lines with split times and disqualification
// remarks) and the club pages (a search page with a drop-down list of the
// clubs and one of the persons, and one page "t<club id>.htm" per club with
// the entries or results of its swimmers). The HTML export dialog starts
// both. Also the two small writers they share: a text line and the header
// table of a page.
//
// Every name and text from the meet goes through htmlEscape before it
// reaches a page; pages are written through lists/writers/htmlwriter.h.
#pragma once

#include <cstdint>
#include <string>

// Writes text as it stands (nothing for a file below 0 or an empty text).
void htmlWriteRaw(int file, const std::string& text);
// The text with the characters HTML gives a meaning escaped.
std::string htmlEscaped(const std::string& text);
// One number in a printf format.
std::string htmlNumberText(const char* format, long value);

// The texts of the meet as both kinds of page show them (unescaped): a
// person's and a club's name in the given form, an event's text, a time.
std::string htmlPersonName(int32_t id, int form);
std::string htmlClubName(int32_t id, int form);
std::string htmlEventText(int32_t index, int form);
std::string htmlTimeText(int32_t time);

// Writes the protocol page of a session, or of every session for 0 or
// less. The file of each session is proposed in the save dialog (an
// existing file is overwritten only after a question); a cancelled dialog
// or a refused overwrite leaves that session without a page and goes on
// with the next. A page that cannot be written whole is reported and
// removed. 0 when the meet has no events or a page was cut, else 1.
int htmlExportProtocol(int32_t session);

// List ids of htmlExportClubPages.
constexpr int32_t kHtmlClubResults = 15500;
constexpr int32_t kHtmlClubEntries = 15610;

// Writes the search page (the name chosen in the save dialog, proposed as
// "index.htm" in the folder "Results" or "Entries" below the last HTML
// folder) and beside it one page "t<club id>.htm" per club of the club
// selection that has rows: results for kHtmlClubResults, entries for any
// other list id. 0 when the dialog was cancelled or there are no rows, or
// when the search page cannot be created (reported); 0 when a club page
// could not be written whole (reported, removed, and no further pages
// written); else 1.
int htmlExportClubPages(int32_t listId);

// One line of text as it stands (the caller escapes what comes from data):
// kind 5 in bold, kinds 1 and 3 alone, any other kind between two empty
// lines. 1, or 0 for the handle -1.
int htmlWriteText(int file, int kind, const char* text);

// The header table of a page between two rules: meet title 1 beside the
// page title of titleKind (1 entries, 5 protocol, 11 club results, 12 club
// entries, 13 club list, 14 club ENM list, 16 club guide-time list, 21
// victory ceremony, else blank), meet title 2 when it is set, and the
// organiser line beside " (Abs. n)" for a session above 0. Nothing for the
// handle -1.
void htmlWriteTableRow(int file, int titleKind, int32_t session);

// The place text of a club result row by its rank value (a place above 0,
// else the negated result type; a disqualification may carry its remark
// as a value of -1000 and below).
std::string htmlClubPlaceText(int32_t value);
