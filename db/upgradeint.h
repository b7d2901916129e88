// Inside the conversion of meet tables: converting one table with the
// reason of a failure, for the start-up conversion's report.
#pragma once

#include <string>

// dbConvertTable (db/upgrade.h); on -1 *why tells what failed.
int dbConvertTableWhy(int code, const char* name, std::string* why);
