// A folder for the benchmarks' files under the system's temporary folder
// (TMPDIR), removed with everything in it when the program ends.
#pragma once

#include <filesystem>
#include <string>

// <TMPDIR>/tavena-bench-<process id>/name; the folder is made on first use.
std::filesystem::path benchTempPath(const std::string& name);
