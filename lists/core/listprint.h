// The list driver: one call prints, previews or exports any printed list.
// The caller names the list by its menu command id, asks for preview or
// print, names the printer kind (lists/core/listcontext.h PRK_*) and hands the
// list's options; the driver sets up the run (device, paper, margins,
// fonts), lets the list's builder draw the whole list into the page store,
// shows the preview when asked and prints the chosen pages and copies. For
// text and HTML files the same builders run with an output mode that sends
// each line to the file.
#pragma once

#include "base/mem/handles.h"
#include "lists/core/listcontext.h"

#include <cstdint>

// A list builder: draws the list of ctx.listId into the page store or the
// export file; 0 when it has nothing to print, else 1.
using ListBuilder = int (*)(ListContext& ctx, const void* options);

// Prints or previews a list (previewOrFormat 1 = preview first, else print
// at once) on the printer of kind 0 to 2, or exports it with kind 3
// (previewOrFormat is then the file format, 3 text or 4 HTML). title names
// the print job ("Tavena %s"). Before the print dialog a printer is asked
// for: without one the operator gets listNoPrinterText, and nothing is
// built. Returns 1 after printing; 0 when no printer device could be had,
// the preview was closed without printing, the print job could not be
// started (the operator is told) or was cancelled before its first page;
// with kind 3 the result of listExportToFile.
int listPrint(WindowHandle owner, int32_t listId, int32_t previewOrFormat, int32_t kind,
              const void* options, const char* title);

// The message when no printer is there for a list: the plain one, or for a
// list that can also leave the program as a file, the one that names that
// way (the start list's text and HTML export, the certificates' export,
// the HTML pages of the protocol and of the club lists).
int listNoPrinterText(int32_t listId);

// Asks for a file (a default name per list, ".htm" for format 4, else
// ".txt") and writes the list into it. 1 when written; 0 when the save
// dialog was cancelled or the file could not be created (the operator is
// told).
int listExportToFile(WindowHandle owner, int32_t listId, int32_t format, const void* options);

// Runs the builder of ctx.listId (none: nothing is built); the lists with a
// footer logo register the picture "logoline.bmp" of the meet folder first.
// Returns 1.
int listBuild(ListContext& ctx, const void* options);

// Installs the builder of a list id (null: the list's own again). Module
// state; listDriverReset drops every installed builder (tests).
void listSetBuilder(int32_t listId, ListBuilder builder);
void listDriverReset();

// Step of listPrint, open for tests: renders pages first..last of the store
// on ctx.device as the request's copies and collation say, inside one
// started document. With driver copies and collation the range renders
// once; else collated (or one copy) the range as often as the copies, else
// each page as often. Stops between pages and copies when ctx.progress is
// cancelled. 1 printed; 0 when the document could not be started (the
// operator is told) or the job was cancelled.
int listPrintPages(ListContext& ctx, const PrintRequest& request, const char* jobName);
