// The files the reader benchmarks read, generated at a size: a club entry
// list of DSV 7 and a Lenex result file, both as the programs that write
// them lay them out, with names that differ from swimmer to swimmer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// A club entry list of about megabytes MB: the meet's head, then clubs of 40
// swimmers, each with one entry line.
std::string benchClubEntryList(int64_t megabytes);
// The club entry reader's steps on the list (read, kind, validation, entry
// tree, entry lines): the number of rows and of the entry lines made of
// them; 0 rows when the list was not read as one. Kept out of line, so that
// an instruction count can be taken of it alone.
[[gnu::noinline]] std::pair<int32_t, size_t> benchReadClubEntryList(const std::string& bytes);
// A Lenex result file of about kilobytes KB: clubs of 30 athletes with two
// results each.
std::string benchLenexResultFile(int64_t kilobytes);
