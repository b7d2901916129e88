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
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <string>
#include <vector>

// The host form of a program path.
std::string hostPath(const char* path);

#ifndef _WIN32
// hostPath and, in the same look, the status of the file or folder it
// names: false when there is none (host is then the form hostPath gives).
// A path that exists as spelt costs one question to the system.
bool hostPathStatus(const char* path, std::string* host, struct stat* st);
#endif

// The host form of a path whose file the caller knows to be missing in
// every spelling (one it is about to make): its folders found as hostPath
// finds them and its name as spelt, without a look into the folder for
// other spellings. Windows: the path itself.
std::string hostPathOfNew(const char* path);

// Whom a name that must be new may stand for besides the program.
enum class HostNewName {
    Shared, // any name another program may make too (a table, an index)
    Own,    // a work file of the program's own, a name no other program makes
};

// A new empty file under path, open for reading and writing (binary), made
// only when no file of its name stands in any spelling, whatever a kept
// listing says: the name is taken in one step as spelt (POSIX: O_EXCL;
// Windows: a create that fails on any existing spelling) and the folder's
// entries are looked at as they stand once it is taken for a Shared name
// (under Wine another process may make another spelling in the same
// moment): read afresh, or on POSIX hosts from the folder's watch, which
// follows every change the kernel sees there since one listing; a
// file spelt otherwise found there lets the new one go again (an Own name
// rests on the caller's listing for other spellings). A file that another
// program makes in another spelling after that look stands beside the new
// one: that program's create did not look again. Null when not made;
// *stood then tells whether a file of the name stood (false for other
// failures).
FILE* hostCreateNewFile(const char* path, bool* stood, HostNewName name = HostNewName::Shared);
// Gives the file source the name target, only when no file of that name
// stands in any spelling, checked as hostCreateNewFile checks (the moved
// file goes back to source when a file spelt otherwise turns up). false
// when not moved, source then as it was; *stood as hostCreateNewFile.
bool hostRenameNew(const char* source, const char* target, bool* stood,
                   HostNewName name = HostNewName::Shared);

// Test hook: a call given runs in hostCreateNewFile and hostRenameNew for a
// Shared name once the name is taken, just before the fresh look into its
// folder for other spellings, with the host name: a file that stands in any
// spelling when the call returns is found by the look. Null (the default)
// ends it.
void hostTestBeforeSpellingLook(void (*beforeLook)(const std::string& host));

#ifndef _WIN32
// Test hook: with a call given, the one-step move that never replaces
// (renameat2) counts as refused by the file system, so that hostRenameNew
// takes its other way: the file linked under the target name and unlinked
// from its own, or where hard links are refused too (links false, as on
// FAT) the name claimed as a new empty file and the file moved onto it.
// The call runs just before the link, or after the claim, with the host
// name of the target, as another program's change would. Null (the
// default) ends it.
void hostTestRenameWithoutNoReplace(void (*beforeMove)(const std::string& target),
                                    bool links = true);
#endif

// The root folder of a drive letter on POSIX hosts (ignored on Windows).
// By default Z: is "/" (as under Wine) and every other letter is the folder
// <TAVENA_DRIVES or /tmp/tavena-drives>/<letter>.
void hostSetDriveRoot(char letter, const char* hostFolder);

// fopen of the host form of path.
FILE* hostOpenFile(const char* path, const char* mode);

// The program path of an absolute host file name: under the longest matching
// drive root as that drive ("D:\Meets\Cup"; a root alone as "D:\"), names in
// code page 1252. Z: is "/" unless it was given another root. A relative name
// keeps its elements with backslashes. Windows: the name itself.
std::string hostProgramPath(const std::string& hostName);

// On POSIX hosts the names of recently read folders are kept while a folder
// is unchanged; the file functions of the program call this after they
// create, rename or remove a file or folder (a change made elsewhere is seen
// from the folder's change time). Tests may call it as a reset.
void hostForgetFolders();
// How many times hostForgetFolders ran: a count of the program's own changes
// of folders (both platforms). What a cache holds of a folder stays good
// while the count stands, or while only the cache's owner moved it.
unsigned long long hostFolderChanges();

// What the program's reads of folders cost since the last reset: every
// listing of a whole folder (hostListEntries, the kept listings behind
// hostPath, a fresh look for other spellings of a name) and every search of
// a folder for the spellings of one name, with the bytes of the names the
// system gave back; and apart from them the looks for other spellings
// answered from a watched folder's notes of its changes, which read no
// names but those of the changes. The benchmarks print it per action;
// nothing else reads it.
struct HostListingTally {
    unsigned long long reads = 0;
    unsigned long long bytes = 0;
    unsigned long long looks = 0;
};
HostListingTally hostListingTally();
void hostResetListingTally();
// Counts one read of a folder that gave back names of bytes bytes (called
// by the file functions that read folders).
void hostTallyListing(unsigned long long bytes);
// Counts one look answered from a watched folder's notes.
void hostTallyLook();

// Whether any of the program paths names an existing file, found as
// hostPath finds it; the names of one folder cost one look into it.
bool hostAnyExists(const std::vector<std::string>& paths);
