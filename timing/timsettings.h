// The timing settings: section [ATM] of the ini file beside the program
// (and [Base] "UseLane0" of the same file), read and written one key at a
// time with the program's private-profile reader and writer.
//
// | key              | range     | default | meaning                              |
// |------------------|-----------|---------|--------------------------------------|
// | "Type"           | 0..6      | 0       | timing system (TIM_SYSTEM_*)         |
// | "Port"           | 0..255    | 0       | serial port of the console; 0 = off  |
// | "Speed"          | 0..1      | 1       | 1 = 9600 baud, 0 = 2400              |
// | "Flow"           | 0..1      | 0       | RTS/CTS                              |
// | "LogFile"        | 0..1      | 0       | trace and conversion logs            |
// | "AlgeCorrection" | 0..1      | 0       | ignore manual corrections            |
// | "BasePath"       | 259 chars | empty   | folder (or database) of the system   |
//
// A key that is missing, empty or outside its range reads as its default.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

struct TimingDialogState;

// Timing systems ("Type").
enum : int {
    TIM_SYSTEM_NONE = 0,
    TIM_SYSTEM_COLORADO = 1,
    TIM_SYSTEM_HEAT_FILES = 2, // heat files of the sibling programs
    TIM_SYSTEM_SIBLING = 3,    // the sibling programs asked by window message
    TIM_SYSTEM_DAKTRONICS = 4, // handled like 3
    TIM_SYSTEM_OMEGA = 5,
    TIM_SYSTEM_ALGE = 6,
};

// The settings file: the one given to timSetSettingsPath, else the program
// file's path with the extension "ini". Null when neither is known.
const char* timSettingsPath();
// Uses path as the settings file (null returns to the file beside the
// program); tests and the program's test mode.
void timSetSettingsPath(const char* path);

// Mode 1 reads key of section (up to 15 characters) into *value as a
// decimal number and returns the number of characters read (0: missing or
// empty, *value unchanged); mode 2 writes *value and returns 1, or 0 when
// the write failed. The window only locates the program file.
int timSettingsInt(WindowHandle window, int mode, const char* section, const char* key,
                   int32_t* value);
// Kind 11 reads (mode 1, returns the length) or writes (mode 2, returns 1
// or 0) "BasePath" of [ATM]; any other kind returns 0.
int timSettingsBasePath(WindowHandle window, int kind, int mode, char* text, int size);
// Mode 1 reads key of section (empty default) and returns the length; else
// writes text and returns 1, or 0 when the write failed.
int timIniString(WindowHandle window, int mode, const char* section, const char* key, char* text,
                 int size);

// Fills the timing system, port, speed, flow, log file and ALGE correction
// of the state from [ATM], each its default when missing, empty or out of
// range.
void timLoadSettings(WindowHandle window, TimingDialogState* state);
// Writes those six settings; 1 when every write succeeded.
[[nodiscard]] int timSaveSettings(WindowHandle window, const TimingDialogState* state);
// [Base] "UseLane0" is not 0.
int timUseLane0(WindowHandle window);

// Forgets the settings path given (module state; tests).
void timResetSettings();
