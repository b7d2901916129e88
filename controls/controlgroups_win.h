// Controls shown by option: a dialog names, per option (a radio button's id,
// or any other key but 0), the controls that belong to it and the extra
// height the dialog needs for it; Show then shows the chosen option's
// controls, hides the others' and sizes the dialog. Controls that stand in
// no group are never touched.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <utility>
#include <vector>

class CControlGroups {
  public:
    // A dialog's groups live in its window's user data from WM_INITDIALOG
    // until it ends: Attach makes them, Of finds them, EndDialog frees them
    // and ends the dialog with the result.
    static CControlGroups* Attach(HWND dialog);
    static CControlGroups* Of(HWND dialog);
    static void EndDialog(HWND dialog, INT_PTR result);
    // Makes the option current and shows its controls.
    static void Choose(HWND dialog, int option, int* current);

    // Appends a group of control ids for a key.
    void AddGroup(int key, std::initializer_list<int> ids);
    // Appends the extra height (pixels) of the dialog for a key.
    void AddHeight(int key, int extra);
    // Hides and disables the controls of the other keys' groups (with key 0
    // every grouped control; else only those visible now), then shows and
    // enables those of the first group of the key that are hidden; resizes
    // the dialog by the difference between the key's extra height and the
    // one applied last.
    void Show(HWND dialog, int key);

  private:
    struct Group {
        int key;
        std::vector<int> ids;
    };
    std::vector<Group> groups_;
    std::vector<std::pair<int, int>> heights_;
    int applied_ = 0;
};
