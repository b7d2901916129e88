// Recording double of the shell's opening of files (export/shellopen.h):
// every path is recorded with the file's size at the call, and answered
// with the scripted result (true unless set).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShellOpenCall {
    std::string path;
    int64_t size; // -1 when the file did not exist
};

// Forgets the calls; the answer is true again.
void shellOpenDoubleReset();
void shellOpenDoubleAnswer(bool opened);
const std::vector<ShellOpenCall>& shellOpenDoubleCalls();
