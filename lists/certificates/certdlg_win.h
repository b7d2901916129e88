// The certificate dialogs: the print dialog (15300) that chooses events or
// combined rankings, filters and options and prints certificates or
// participant certificates, the layout designer (15310) with its test
// certificate, and the field editor of one layout (15320). Their portable
// rules are in lists/certificates/certificates.h and lists/certificates/certlayout.h.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgPrintCertificatesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgCertDesignerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dlgCertLayoutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Forgets what the certificate builder keeps between openings of the
// print dialog (tests); the dialogs keep the rest with their windows.
void certDialogsReset();
