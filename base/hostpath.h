// Paths seam: the core works with the Windows path texts of the program
// (code page 1252, backslashes, drive letters). The base library's file
// functions pass every path through hostPath before they touch the file
// system, and nothing else touches it.
//
// In the win tree a path is used as it is. On POSIX hosts '\' becomes '/',
// a drive letter maps to a configurable root folder, names become UTF-8, and
// each element that does not exist under its exact name is looked up
// case-insensitively, as Windows would find it.
#pragma once

#include <cstdio>
#include <string>

// The host form of a program path.
std::string hostPath(const char* path);

// The root folder of a drive letter on POSIX hosts (ignored on Windows).
// By default Z: is "/" (as under Wine) and every other letter is the folder
// <TAVENA_DRIVES or /tmp/tavena-drives>/<letter>.
void hostSetDriveRoot(char letter, const char* hostFolder);

// fopen of the host form of path.
FILE* hostOpenFile(const char* path, const char* mode);

// Small file-system steps on program paths, for the settings layers:
// whether a file or folder exists (isFolder, when given, tells which), making
// and removing one folder level, removing a file, and putting a complete new
// file in the place of another (true on success).
bool hostExists(const char* path, bool* isFolder = nullptr);
bool hostFolderExists(const char* path);
bool hostMakeFolder(const char* path);
bool hostRemoveFolder(const char* path);
bool hostRemoveFile(const char* path);
bool hostReplaceFile(const char* newFile, const char* path);
