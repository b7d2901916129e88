// The certificates' options by name: every named field reads the stored
// entry the dialog and the builder agree on, and the 24 stored numbers come
// back unchanged through the struct, the entries it does not name included.
#include "data/meet/dialogshared.h"
#include "lists/certificates/certificates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

TEST(CertificateOptionsByName, NamedFieldsReadTheirStoredEntries)
{
    const struct {
        int entry;
        int32_t CertificateOptions::*field;
    } kCases[] = {
        {3, &CertificateOptions::fromPlace},     {4, &CertificateOptions::toPlace},
        {5, &CertificateOptions::layout},        {6, &CertificateOptions::design},
        {7, &CertificateOptions::clubOrder},     {8, &CertificateOptions::lastNameFirst},
        {10, &CertificateOptions::participants}, {11, &CertificateOptions::copyPerMember},
        {20, &CertificateOptions::exporting},
    };
    for (const auto& c : kCases) {
        ListOptions stored = {};
        stored[c.entry] = 1000 + c.entry;
        const CertificateOptions o = certificateOptionsFromStored(stored);
        EXPECT_EQ(o.*c.field, 1000 + c.entry) << "entry " << c.entry;
    }
    const CertificateOptions none = certificateOptionsFromStored(nullptr);
    EXPECT_EQ(none.layout, 0);
    EXPECT_EQ(none.copyPerMember, 0);
}

TEST(CertificateOptionsByName, StoredNumbersComeBackUnchanged)
{
    ListOptions stored;
    for (int i = 0; i < kListOptionsCount; ++i)
        stored[i] = (i % 2 == 0 ? -1 : 1) * (i * 43 + 7); // every entry its own value
    // Written back into the stored list, as the dialogs do.
    ListOptions back;
    std::copy(std::begin(stored), std::end(stored), std::begin(back));
    certificateOptionsToStored(certificateOptionsFromStored(stored), back);
    for (int i = 0; i < kListOptionsCount; ++i)
        EXPECT_EQ(back[i], stored[i]) << "entry " << i;
}

} // namespace
