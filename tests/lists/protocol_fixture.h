// A small meet for the protocol tests: the events, sessions, strokes and
// genders of the event fixture, persons and clubs, age groups with their
// scorings, and protocol tables written row by row as the protocol builder
// leaves them (in printing order). A run prints into the page store of the
// meet folder on a fixed-metric A4 device at 300 dpi with the print fonts
// of list 15200; the page texts are read back page by page.
#pragma once

#include "base/appstate.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "lists/core/fixedmetrics.h"
#include "lists/core/listfonts.h"
#include "lists/core/listprint.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/protocol.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"
#include "tests/support/pagestore_printer.h"
#include "tests/support/pagestore_reader.h"

#include <string>
#include <vector>

// One protocol row; fields not named stay 0.
struct ProRow {
    int32_t club = 0;
    int32_t person = 0;
    int32_t ageGroup = 0;
    int32_t time = 0;
    int32_t place = 0;
    int32_t type = 0;
    int32_t remark = 0;
    int32_t points = 0;
    int32_t group = 0;
};

// A text the page store holds, with its page and position.
struct PageText {
    int32_t page = 0;
    int32_t left = 0;
    int32_t top = 0;
    std::string text;
};

class ProtocolTest : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        temp_ = folder.path();
        appState.sysInfo.tempFolder = temp_.data();
        printerDoubleReset();
        pageStoreResetLoaders();
        listDriverReset();
        listProtocolReset();
        ASSERT_EQ(qryRebuildPrintFonts(), 1);
    }
    void TearDown() override
    {
        qryLoadAgeGroups(0);
        personRelease();
        clubRelease();
        appState.sysInfo.tempFolder = nullptr;
        listDriverReset();
        listProtocolReset();
        EventMeet::TearDown();
    }

    static void clubsAndPersons(int persons)
    {
        int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        const char* clubs[] = {"SV Nord", "SC Süd"};
        for (int32_t n = 1; n <= 2; ++n) {
            dbWriteNumber(s, n, VER_ID, n);
            dbWriteText(s, n, VER_NAME, clubs[n - 1]);
            dbWriteNumber(s, n, VER_STATE, n + 1); // association index n
        }
        tableClose(s);
        s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= persons; ++n) {
            dbWriteNumber(s, n, PER_ID, n);
            dbWriteNumber(s, n, PER_CLUB, n % 2 + 1);
            dbWriteText(s, n, PER_LAST_NAME, ("Name" + std::to_string(n)).c_str());
            dbWriteText(s, n, PER_FIRST_NAME, "Eva");
            dbWriteText(s, n, PER_GENDER, "W");
            dbWriteNumber(s, n, PER_BIRTH_YEAR, 2010);
        }
        tableClose(s);
        personRelease();
        clubRelease();
    }

    // Age groups (id, name) of wkak.
    static void ageGroups(const std::vector<std::pair<int32_t, std::string>>& groups)
    {
        writeRows(TBL_WKAK, nullptr, groups, [](int s, int32_t n, const auto& row) {
            const auto& [id, name] = row;
            dbWriteNumber(s, n, AK_ID, id);
            dbWriteText(s, n, AK_TEXT, name.c_str());
        });
        qryLoadAgeGroups(0);
    }

    // Scorings of an event: age group and qualifying time.
    static void scorings(const char* key, const std::vector<std::pair<int32_t, int32_t>>& rows)
    {
        std::vector<NumberRow> table;
        int32_t id = 0;
        for (const auto& [ak, qualifying] : rows)
            table.push_back({{WER_ID, ++id}, {WER_AK, ak}, {WER_PFLICHT, qualifying}});
        writeNumberRows(TBL_WW, key, table);
    }

    static void protocol(const char* key, const std::vector<ProRow>& rows)
    {
        std::vector<NumberRow> table;
        int32_t id = 0;
        for (const ProRow& r : rows)
            table.push_back({{PRO_RES, ++id},
                             {PRO_CLUB, r.club},
                             {PRO_PERSON, r.person},
                             {PRO_AGE_GROUP, r.ageGroup},
                             {PRO_TIME, r.time},
                             {PRO_PLACE, r.place},
                             {PRO_TYPE, r.type},
                             {PRO_DQ_REMARK, r.remark},
                             {PRO_POINT, r.points},
                             {PRO_GROUP, r.group}});
        writeNumberRows(TBL_WP, key, table);
    }

    // Options of a protocol of selection (-1000 all, n the n-th event).
    static std::vector<int32_t> options(int32_t selection)
    {
        std::vector<int32_t> o(kListOptionsCount, 0);
        o[0] = 1;
        o[1] = selection;
        return o;
    }

    // Builds list 15200 with these options (the selection marks set as
    // the dialog sets them) and returns the texts of the store.
    std::vector<PageText> build(std::vector<int32_t> o, int* result = nullptr)
    {
        ListFixedDevice device(ListFixedDevice::a4(300));
        ListContext ctx;
        ctx.device = &device;
        ctx.listId = 15200;
        ctx.runKind = LRK_PREVIEW;
        ctx.resX = ctx.resY = 300;
        ctx.pageWidth = 2480;
        ctx.pageHeight = 3508;
        ctx.printLeft = 236;
        ctx.printRight = 2303;
        ctx.printTop = 177;
        ctx.printBottom = 3331;
        EXPECT_GT(listCreateFonts(ctx, 12, 15200), 6);
        EXPECT_EQ(pageStoreOpen(ctx), 1);
        (void)evlSelect(o[1]);
        const int r = listBuildProtocol(ctx, o.data());
        if (result)
            *result = r;
        startPage = ctx.startPage;
        pageNumberMode = ctx.pageNumberMode;
        titleKind = ctx.titleKind;
        pageStoreClose(ctx);
        listFreeFonts(ctx);
        return texts();
    }

    // The texts of the store in order, with their pages.
    std::vector<PageText> texts() const
    {
        const PageStoreRead read = pageStoreReadFile(folder / "dsl.dsl");
        EXPECT_TRUE(read.ok) << read.problem;
        std::vector<PageText> out;
        int32_t page = 0;
        for (const PageRecordRead& r : read.records) {
            if (r.kind == PAGE_BEGIN)
                ++page;
            else if (r.kind == PAGE_TEXT_RECT)
                out.push_back(
                    {page, r.i32(0), r.i32(4), r.text(24, static_cast<size_t>(r.i16(20)))});
            else if (r.kind == PAGE_TEXT)
                out.push_back({page, r.i16(0), r.i16(2), r.text(6, static_cast<size_t>(r.i16(4)))});
        }
        return out;
    }

    // The texts alone, from the first one equal to from on.
    static std::vector<std::string> plain(const std::vector<PageText>& all,
                                          const std::string& from = "")
    {
        std::vector<std::string> out;
        bool on = from.empty();
        for (const PageText& t : all) {
            on = on || t.text == from;
            if (on)
                out.push_back(t.text);
        }
        return out;
    }

    int32_t startPage = 0;
    int32_t pageNumberMode = 0;
    int32_t titleKind = 0;

  private:
    std::string temp_;
};
