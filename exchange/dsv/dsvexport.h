// The DSV export commands: the Wettkampfergebnisliste, the
// Vereinsergebnislisten of the chosen clubs and the Wettkampfdefinitionsliste
// in format 6 or 7, each into a folder the operator chooses, under the
// federation's file names (qryDsv7FileName: "2024-05-12-Muenster-Pr.dsv7");
// and the club entry list of the old format 5 ("dsv_meldung.txt") of the
// chosen clubs, for clubs that take their entries back into the
// federation's tools.
//
// Format 5 file: code page 1252 text, lines ending with CR LF, values each
// followed by ";" or "; ", comments between "(*" and "*)", the last line
// "DATEIENDE" with a line end:
//
//     (* Tavena 2.64, Kelvara, <web page> *)
//     VEREINSMELDELISTE:
//     FORMAT: 5;
//     VERANSTALTUNG: <title>; <city>;
//     ABSCHNITT:1;11.05.2024;09:00; (* 08:00;08:15;08:30;09:00 *)
//     WETTKAMPF:      1; 1;   100 F W;
//     VEREIN: SV Alpha; VNKENNZAHL: 1234; LSV:9; NATION:GER;ANSPRECHPARTNER:...;
//     PNMELDUNG: Meier, Anna;123456;W;2010;;;GER;;;
//     STARTS: 1; 1:05,30; 2; 0:00,00;
//     STMELDUNG: 1;JG:0;
//     DATEIENDE
//
// The commands are called by the shell (app/exchange/dsvcmds_win.cpp); what they ask
// of the user goes through the file-dialog and UI seams.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <string>
#include <vector>

// What the commands need of the shell.
struct DsvExportShell {
    WindowHandle owner = nullptr; // the main window
    // Runs the dialog of the DSV contact data (18190) modally; null skips
    // the meet-data check.
    void (*contactDialog)(WindowHandle owner) = nullptr;
};

// The shell installs its side once at start, as the other calls that lower
// layers make into it; dsvShell gives that side with the main window as
// owner (no contact dialog before the install).
void dsvInstallShell(const DsvExportShell& shell);
DsvExportShell dsvShell();

// 1 when the organiser contact (MB_CONTACT_NAME) or the meet city is
// missing: the exports then open the contact dialog first.
int dsvMeetDataMissing();

// The folder of the DSV files: asks for it, starting from the last folder of
// file kind 1, remembers it; "" on cancel. Ends with a backslash.
std::string dsvChooseFolder();

// The Wettkampfergebnisliste: the lines written; 0 when nothing was written
// (no events, a version below 6, the folder choice cancelled, no results;
// a file that cannot be written is reported, text 23552).
int32_t dsvExportEventResults(const DsvExportShell& shell, int32_t version, int32_t idKind,
                              int allEvents);
// The Vereinsergebnisliste of every club of the club selection
// (appState.clubSelection), each in its own file; the files of other clubs
// and meets in the folder stay. The number of files written.
int32_t dsvExportClubResults(const DsvExportShell& shell, int32_t version, int32_t idKind,
                             int allEvents);
// What an export wrote, and where, into the status bar (a report that the
// meet line does not replace): the number written (lines or files, as the
// text says) and the folder of the DSV files; with nothing written, that no
// file was.
void dsvReportWritten(int32_t written, int textId);
// The Wettkampfdefinitionsliste (its entry deadline, web page and remarks
// are the meet settings MS_DSV_*): the lines written, 0 when nothing was.
int32_t dsvExportDefinitionList(const DsvExportShell& shell, int32_t version, int allEvents);

// The file names of the club result lists of the clubs in order: each the
// club's result-list name; a name already given to an earlier club gets a
// counter character ("1" to "9", then "A" on) before "-Pr", in place of the
// character there when the name has the full 44 characters.
std::vector<std::string> dsvClubResultNames(const std::vector<int32_t>& clubs, int32_t version);

// The club entry list of format 5 of the clubs of the club selection: asks
// for the file ("dsv_meldung.txt" in the last folder of kind 1). 1 when the
// file was written; 0 without a selection, on cancel, or when the file
// cannot be written (reported, text 23552).
int dsvExportClubEntries(const DsvExportShell& shell, int format);
// The text of that file for the clubs (in wkverein order).
std::string dsvClubEntriesText(const std::vector<int32_t>& clubs);
