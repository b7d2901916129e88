// The user's settings in the registry below HKEY_CURRENT_USER, key
// Software\Kelvara\Tavena2: the Settings values (meet database folder, start
// options, delete mode), the last folder per file kind (Locations), window
// positions (Positions) and printer slots (Printer); the system's switch to
// the classic print dialog; and the paths derived from the settings.
// Portable over the registry seam (base/settings/registry.h); a key that cannot be
// opened or a value of another type reads as missing.
#pragma once

#include <cstdint>

// The program's key, "Software\Kelvara\Tavena2". The program's test mode
// replaces it, and then keeps the print-dialog switch below it as well, so
// that a test never touches the user's settings.
void regSetProgramKey(const char* key);
// The program key, the print-dialog key and the delete mode as at start
// (module state; tests call it).
void regResetState();
const char* regProgramKey();
// The key of the system's print-dialog preference.
const char* regPrintDialogKey();

// Creates the program's key and its sub keys Settings, Positions, Locations
// and Printer; 1 when all five could be created or opened.
int regCreateTree();

// Settings values.
int32_t regGetSettingInt(const char* name, int32_t def);
// The text when it exists and its size (terminator included) is below size;
// else the default when it is shorter than size; else an empty text.
// Returns the text's length.
int regGetSettingText(const char* name, char* buffer, int size, const char* def);
[[nodiscard]] int regSetSettingInt(const char* name, int32_t value);     // 1 on success
[[nodiscard]] int regSetSettingText(const char* name, const char* text); // 1 on success

// The last folder of a file kind: "Folder-%03d" of Locations with index =
// kind + 102 (same size rule); the length, or an empty text and 0.
int regGetFolder(int index, char* buffer, int size);
[[nodiscard]] int regSetFolder(int index, const char* text); // 1 on success

// Printer slots 1-9: kind 0 "Printer%d" (device, driver and port joined by
// commas), 1 "Printer%dSetup" (the device-mode record), 2 "Printer%dSize"
// (two 32-bit integers: the record's fixed size and the driver's extra
// bytes), all binary.
enum : int { PRN_NAME = 0, PRN_SETUP = 1, PRN_SIZE = 2 };
// Writes the value; size 0 deletes it. 1, or 0 for a slot or kind out of
// range or a failed write.
[[nodiscard]] int regWritePrinterSlot(int slot, int kind, const void* data, int size);
// Clears the buffer's first integer and reads the value; 1 on success.
int regReadPrinterSlot(int slot, int kind, void* buffer, int size);

// "DatabaseFolder" (default empty); its length.
int meetGetDatabaseFolder(char* buffer, int size);
// "DatabaseLoadAtStart" as 0/1.
int meetGetLoadAtStart();
void meetSetLoadAtStart(int on);
// "DeleteMode" > 0, read at the first call and then kept.
int appDeleteModeOn();
// Keeps on != 0 and writes it as "DeleteMode".
void appSetDeleteMode(int on);

// The classic print dialog: on at start unless the program switched it on
// before ("Windows11PrinterFlag") or the user's own "PreferLegacyPrintDialog"
// already reads 1; off at exit when the program switched it on. The win
// tree's regEnableLegacyPrintDialog / regRestorePrintDialog (regkey_win.h)
// add the system's object services around these.
void regSwitchLegacyPrintDialogOn();
void regSwitchLegacyPrintDialogOff();

// Window positions "Screen-%d" (1 the main window, 2 the print preview) as
// "left,top,width,height,maximised".
struct WindowPlace {
    int32_t left, top, width, height;
    int32_t maximised;
};
// The stored text of a window; its length, 0 when missing or of 64 bytes
// or more (such a text is ignored).
int regReadWindowPos(int number, char* buffer, int size);
// Stores the place (a negative left or top as 0); 1 on success.
[[nodiscard]] int regWriteWindowPos(int number, const WindowPlace& place);
// Where a window goes: the stored place clamped to the virtual screen
// (virtualWidth x virtualHeight), or, without five numbers, 0, 0, the
// primary screen's width and its height minus 24, not maximised.
WindowPlace regPlaceWindow(const char* stored, int32_t virtualWidth, int32_t virtualHeight,
                           int32_t screenWidth, int32_t screenHeight);

// Paths from the settings. Results are lengths; buffers take their size.
// The "DatabaseFolder" setting without its last element.
int pathMeetParentFolder(char* buffer, int size);
// That parent folder (empty when there is none) + "\Archiv".
int pathArchiveFolder(char* buffer, int size);
// The exchange drive root of AppTextBlock + "urkunden.car".
int pathCertificateArchive(char* buffer, int size);
// The last folder of a file kind when it is set and exists; else
// "DatabaseFolder" + "\Daten-WK", created when missing. Always ends with a
// backslash.
int pathLastFolder(int kind, char* buffer, int size);
// Stores the folder of a chosen file (isFile 1: up to and including its
// last backslash) or a folder (isFile 0: without a closing backslash) as the
// last folder of the kind; returns the stored length (0: nothing stored).
int pathRememberFolder(int kind, const char* path, int isFile);
