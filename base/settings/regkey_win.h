// The registry on Windows: the key class CRegKey, on which the registry seam
// (registry.h) runs, and the settings operations that need windows or the
// system's object services: window positions and the classic print dialog.
#pragma once

#include <windows.h>

// One open registry key (none after construction and after Close). Results
// are system error codes, 0 = success.
class CRegKey {
  public:
    CRegKey() = default;
    virtual ~CRegKey();
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    // Closes a key it holds, then opens subKey of root with the access.
    LONG Open(HKEY root, const char* subKey, REGSAM access);
    // Creates (or opens) subKey of root and closes it again at once; the
    // object's own key is not changed.
    LONG CreateSubKey(HKEY root, const char* subKey, DWORD options, REGSAM access);
    // Closes the key; 0 when none is held.
    LONG Close();
    // A value of type DWORD only; 1012 otherwise (also when missing).
    LONG ReadInt(const char* name, DWORD* value);
    // A value of string type only; with a null buffer *size receives the
    // bytes needed (terminator included); 1012 when missing or of another
    // type; 234 when the buffer is too small. The text is terminated.
    LONG ReadText(const char* name, char* buffer, DWORD* size);
    // A binary value only, as ReadText.
    LONG ReadBinary(const char* name, void* buffer, DWORD* size);
    LONG WriteInt(const char* name, DWORD value);
    // Writes length + 1 bytes.
    LONG WriteText(const char* name, const char* text);
    LONG WriteBinary(const char* name, const void* data, DWORD size);
    LONG DeleteValue(const char* name);

  private:
    LONG read(const char* name, DWORD type, void* buffer, DWORD* size);
    HKEY key_ = nullptr;
};

// Stores the window's place as "Screen-<number>" unless it is minimised or
// maximised.
void regSaveWindowPos(HWND window, int number);
// Places and shows the window from "Screen-<number>" (regPlaceWindow,
// settings.h), maximised when stored so, and updates it.
void regRestoreWindowPos(HWND window, int number);

// At start: initialises the object services, then switches the classic
// print dialog on (settings.h). At exit: switches it off again, then ends
// the object services.
void regEnableLegacyPrintDialog();
void regRestorePrintDialog();
