// Inside the conversion of meet tables: converting one table with the
// reason of a failure, for the start-up conversion's report; and the file
// system of the table layer, through which the rewrites write whole files.
#pragma once

#include <string>

class DbfVfs;

// dbConvertTable (db/upgrade.h); on -1 *why tells what failed.
int dbConvertTableWhy(int code, const char* name, std::string* why);
// The file system of the engine context that dbInit created (the host's
// files unless dbSetFileSystem named another).
DbfVfs* dbFileSystem();
