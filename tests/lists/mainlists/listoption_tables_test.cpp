// Each list's table of stored options: it names the entries the list uses
// in stored order, its defaults are the numbers the dialogs started from
// before the table, the typed options read from a stored list and written
// back are the numbers they always were, and writing them touches only the
// entries they name.
#include "data/meet/dialogshared.h"
#include "lists/cards/startcards.h"
#include "lists/certificates/certificates.h"
#include "lists/clublists/clublists.h"
#include "lists/mainlists/printdlg.h"
#include "lists/mainlists/protocol.h"
#include "lists/mainlists/startlist.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Stored = std::array<int32_t, kListOptionsCount>;

// One list: its table's defaults, the positions it names, and a stored list
// read through its table and written onto another, all in stored form.
struct ListCase {
    const char* name;
    Stored defaults;
    Stored (*tableDefaults)();
    bool (*tableInOrder)();
    std::vector<int> (*named)();
    Stored (*readAndWrite)(const Stored& from, const Stored& onto);
};

template <class Options> bool inOrder(const ListOptionTable<Options>& table)
{
    for (const ListOptionEntry<Options>& entry : table)
        if (entry.meaning == nullptr || std::strlen(entry.meaning) == 0)
            return false;
    return listOptionTableInOrder(table);
}

template <class Options> std::vector<int> positions(ListOptionTable<Options> table)
{
    std::vector<int> named;
    for (const ListOptionEntry<Options>& entry : table)
        named.push_back(entry.position);
    return named;
}

template <class Options>
Stored toStored(const Options& options, void (*write)(const Options&, int32_t*), Stored onto = {})
{
    write(options, onto.data());
    return onto;
}

// The numbers as they always stood; entries not named are 0.
Stored numbers(std::initializer_list<std::pair<int, int32_t>> set)
{
    Stored stored{};
    for (const auto& [entry, value] : set)
        stored[static_cast<size_t>(entry)] = value;
    return stored;
}

const ListCase kLists[] = {
    {"start list",
     numbers({{0, 1}, {1, -1000}, {2, -1}, {6, 1}, {7, 1}, {9, 1}, {12, 1}, {14, 1}, {17, 1}}),
     [] { return toStored(startListOptionsDefaults(), startListOptionsToStored); },
     [] { return inOrder(startListOptionTable()); },
     [] { return positions(startListOptionTable()); },
     [](const Stored& s, const Stored& onto) {
         return toStored(startListOptionsFromStored(s.data()), startListOptionsToStored, onto);
     }},
    {"protocol", numbers({{0, 1}, {1, -1000}, {2, -1}, {6, 1}, {7, 1}, {9, 1}, {12, 1}}),
     [] { return toStored(protocolOptionsDefaults(), protocolOptionsToStored); },
     [] { return inOrder(protocolOptionTable()); }, [] { return positions(protocolOptionTable()); },
     [](const Stored& s, const Stored& onto) {
         return toStored(protocolOptionsFromStored(s.data()), protocolOptionsToStored, onto);
     }},
    {"start cards", numbers({{4, 2}, {5, 1}, {6, 1}, {7, 1}}),
     [] { return toStored(startCardOptionsDefaults(), startCardOptionsToStored); },
     [] { return inOrder(startCardOptionTable()); },
     [] { return positions(startCardOptionTable()); },
     [](const Stored& s, const Stored& onto) {
         return toStored(startCardOptionsFromStored(s.data()), startCardOptionsToStored, onto);
     }},
    {"certificates", numbers({}),
     [] { return toStored(certificateOptionsDefaults(), certificateOptionsToStored); },
     [] { return inOrder(certificateOptionTable()); },
     [] { return positions(certificateOptionTable()); },
     [](const Stored& s, const Stored& onto) {
         return toStored(certificateOptionsFromStored(s.data()), certificateOptionsToStored, onto);
     }},
    {"club lists", numbers({}),
     [] { return toStored(clubListOptionsDefaults(), clubListOptionsToStored); },
     [] { return inOrder(clubListOptionTable()); }, [] { return positions(clubListOptionTable()); },
     [](const Stored& s, const Stored& onto) {
         return toStored(clubListOptionsFromStored(s.data()), clubListOptionsToStored, onto);
     }},
};

TEST(ListOptionTables, DefaultsAreTheNumbersTheDialogsStartedFrom)
{
    for (const ListCase& list : kLists) {
        EXPECT_TRUE(list.tableInOrder()) << list.name;
        EXPECT_EQ(list.tableDefaults(), list.defaults) << list.name;
    }
    Stored start{};
    printStartListDefaults(start.data());
    EXPECT_EQ(start, kLists[0].defaults);
    printDialogsReset();
    Stored protocol{};
    std::copy_n(printProtocolOptions(), kListOptionsCount, protocol.begin());
    EXPECT_EQ(protocol, kLists[1].defaults);
}

// A stored list whose entry i holds 100 + i, negative at even entries with
// alternate.
Stored distinctEntries(bool alternate)
{
    Stored stored{};
    for (int i = 0; i < kListOptionsCount; ++i)
        stored[static_cast<size_t>(i)] = (alternate && i % 2 == 0 ? -1 : 1) * (100 + i);
    return stored;
}

TEST(ListOptionTables, AStoredListReadsAndWritesBackUnchanged)
{
    const Stored stored = distinctEntries(true);
    for (const ListCase& list : kLists)
        EXPECT_EQ(list.readAndWrite(stored, stored), stored) << list.name;
}

// The entries no list reads keep the numbers of the list written onto, so
// that a stored setting keeps them through a dialog.
TEST(ListOptionTables, WritingTouchesOnlyTheNamedEntries)
{
    const Stored stored = distinctEntries(true);
    Stored other;
    other.fill(12345);
    for (const ListCase& list : kLists) {
        const std::vector<int> named = list.named();
        EXPECT_FALSE(named.empty()) << list.name;
        Stored expected = other;
        for (int position : named)
            expected[static_cast<size_t>(position)] = stored[static_cast<size_t>(position)];
        EXPECT_EQ(list.readAndWrite(stored, other), expected) << list.name;
    }
}

TEST(ListOptionTables, TypedOptionsReadTheEntriesTheyAlwaysRead)
{
    const Stored stored = distinctEntries(false);
    const StartListOptions start = startListOptionsFromStored(stored.data());
    EXPECT_EQ(start.firstPage, 100);
    EXPECT_EQ(start.selection, 101);
    EXPECT_EQ(start.titlePages, 105);
    EXPECT_EQ(start.underlineHeats, 117);
    EXPECT_EQ(start.heatResults, 123);
    const ProtocolOptions protocol = protocolOptionsFromStored(stored.data());
    EXPECT_EQ(protocol.titlePages, 105);
    EXPECT_EQ(protocol.eventPerPage, 114);
    EXPECT_EQ(protocol.ceremony, 116);
    const CertificateOptions certificates = certificateOptionsFromStored(stored.data());
    EXPECT_EQ(certificates.layout, 105);
    EXPECT_EQ(certificates.design, 106);
    EXPECT_EQ(certificates.exporting, 120);
    const StartCardOptions cards = startCardOptionsFromStored(stored.data());
    EXPECT_EQ(cards.kind, 104);
    EXPECT_EQ(cards.cutOrder, 107);
    const ClubListOptions clubs = clubListOptionsFromStored(stored.data());
    EXPECT_EQ(clubs.points, 105);
    EXPECT_EQ(clubs.heatStartTimes, 108);
}

TEST(ListOptionTables, ThePrintButtonsAndTheCeremonyWriteTheirOldEntries)
{
    for (int32_t list : {15100, kPrintProtocolList}) {
        Stored options{};
        options[9] = 1;
        printOptionsForButton(list, options.data(), 3, kSelectNone, true);
        EXPECT_EQ(options, numbers({{0, 3}, {1, 1}, {5, 1}, {9, 1}})) << list;
        const PrintShown shown = printShownOptions(list, options.data());
        EXPECT_EQ(shown.firstPage, 3);
        EXPECT_EQ(shown.selection, 1);
        options[1] = kSelectNone;
        EXPECT_EQ(printShownOptions(list, options.data()).selection, 1) << list;
    }
    Stored options{};
    printMarkCeremony(options.data(), true);
    EXPECT_EQ(options, numbers({{16, 1}}));
    printMarkCeremony(options.data(), false);
    EXPECT_EQ(options, Stored{});
}

} // namespace
