// What the upload dialog (15560, export/upload/uploaddlg_win.cpp) computes apart
// from its window: which controls a choice enables, when the upload button
// is enabled, the activate switch sent with a file, and whether the
// service's address is unencrypted (the dialog then says so).
#pragma once

#include <string>

// The controls a choice of the combo enables.
struct UploadChoiceControls {
    bool deactivate = false; // "Diesen Dateityp im WEB deaktivieren" (choices 2 to 9)
    bool path = false;       // the path and its ".." button (choices 1 to 9)
};
UploadChoiceControls uploadChoiceControls(int choice);

// The upload button: the organiser link (its first 19 characters count) has
// more than 10 characters and the publication is consented to.
bool uploadButtonEnabled(const std::string& link, bool consent);

// The activate switch sent with a file: for the certificate template (1)
// the certificate print check, else the contrary of "deactivate".
bool uploadActivate(int choice, bool deactivateChecked, bool certificatesChecked);

// The domain of the address (no scheme, port or path), for the caption.
std::string uploadAddressDomain(const std::string& address);
// The caption: the dialog's text ("... auf"), a blank and the domain of the
// address; when the address names no domain, the text that says so
// instead, so that the caption never ends in "auf".
std::string uploadCaption(const std::string& text, const std::string& address,
                          const std::string& noAddress);
