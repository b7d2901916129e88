// The upload dialog (template 15560): what is uploaded (the meet data, or a
// file of the meet with the switch that hides its kind on the service),
// the four pages the service shows, the organiser's link and the consent
// to publish; "Daten hochladen" stores the link and switches in the meet
// and runs uploadMeetData (export/upload/uploadsend.h). The rules behind it are in
// export/upload/uploaddlg.h.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgWebUploadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
