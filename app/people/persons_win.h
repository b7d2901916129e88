// The clubs and persons dialogs, the person selection and the quick person
// entry (templates 13010, 13020, 13500 and 13580 of resources/persons.rc);
// their rules are in app/people/persons.h.
#pragma once

#include "data/people/personcache.h"

#include <windows.h>

#include <cstdint>

// Clubs (13010): the grid of wkverein on two tabs. Ends with 1 after
// "Fertig", 0 after Escape; rows are written as they are left either way.
INT_PTR CALLBACK dlgClubsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Persons (13020): the persons of the club chosen in the drop-down (AppState's
// currentClub, preset from selectClub when above 0). "Fertig" gives the
// club in selectClub and the current row's person in selectPerson.
INT_PTR CALLBACK dlgPersonsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Person selection (13500) over selectClub, selectPerson and selectGender of
// AppState: 1 with the chosen person (0 for both when none was chosen); 0
// after cancel (the preset restored) or "Leereingabe" (all cleared).
INT_PTR CALLBACK dlgSelectPersonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Quick person entry (13580); its parameter is an AddPersonParam.
INT_PTR CALLBACK dlgAddPersonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The parameter record of the quick person entry, on the caller's stack.
struct AddPersonParam {
    int32_t clubId;          // in: VerID
    int32_t personId;        // out: the new PerId, 0 when none was added
    PersonAppendCache cache; // Keep for the entries dialog, Rebuild for the person selection
};
// Runs the quick person entry for the club: the dialog's result (1 after
// "Fertig", 0 after cancel) and the new person's id in *personId (0 when
// none was added).
int appAddPersonDialog(HWND owner, int32_t clubId, int32_t* personId, PersonAppendCache cache);
// Shows (or hides) the search list and sizes the dialog so that it ends 10
// pixels right of and below the list.
void addPersonShowList(HWND dialog, bool show);
