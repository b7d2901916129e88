// The rules of the upload dialog (see uploaddlg.h).
#include "export/upload/uploaddlg.h"

// Plain rules computed from a choice index, check box states and address text, without touching a
// window.
UploadChoiceControls uploadChoiceControls(int choice)
{
    UploadChoiceControls c;
    c.deactivate = choice >= 2;
    c.path = choice >= 1;
    return c;
}

bool uploadButtonEnabled(const std::string& link, bool consent)
{
    // Eleven characters are the least that pass.
    return consent && link.substr(0, 19).size() > 10;
}

bool uploadActivate(int choice, bool deactivateChecked, bool certificatesChecked)
{
    return choice == 1 ? certificatesChecked : !deactivateChecked;
}

std::string uploadAddressDomain(const std::string& address)
{
    const size_t scheme = address.find("://");
    std::string rest = scheme == std::string::npos ? address : address.substr(scheme + 3);
    const size_t end = rest.find_first_of(":/");
    return end == std::string::npos ? rest : rest.substr(0, end);
}

std::string uploadCaption(const std::string& text, const std::string& address,
                          const std::string& noAddress)
{
    const std::string domain = uploadAddressDomain(address);
    // A domain made up of blanks counts as none.
    if (domain.find_first_not_of(' ') == std::string::npos)
        return noAddress;
    return text + " " + domain;
}
