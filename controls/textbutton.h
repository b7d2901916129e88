// The text with button zivcTextWithButton: a one-line value field with a
// drop button at its right, used as a cell of the grid form. A mouse press,
// Space or F4 posts WM_COMMAND(id, 0) to the parent, which opens the
// choice of the cell and writes the result into the field's text; the
// other keys move between cells. A superclass of the system "static" class
// that keeps its data in GWLP_USERDATA.
#pragma once

#include <windows.h>

constexpr char kZivcTextWithButton[] = "zivcTextWithButton";

// Registers zivcTextWithButton from the attributes of the system "static"
// class with the window colour as background (flag 1; 1 also when it is
// registered already), or unregisters it (flag 0; 0 when it was not
// registered). 0 when the system class cannot be queried or registration
// fails.
int ctlRegisterTextWithButton(HINSTANCE instance, int flag);
LRESULT CALLBACK zivcTextWithButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
