// The press information over the protocol tables, in event-list order.
#include "export/press.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/replacingfile.h"
#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "export/csv/csvfile.h"
#include "export/resulttexts.h"
#include "lists/writers/rtfwriter.h"
#include "resources/string_names.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Walks the event list once, gathers the records placed 1 to 3 whose age group fits the wanted
// kind, and writes them as blocks of event heading, age group heading and results. expPressInfo
// controls the whole run; PressOutput carries its one output, which stays closed until an event
// has something to print. The numbers of an event are copied into Placed rows and its table is
// closed before names and times are looked up. Age groups and wait cursor are undone at the common
// end, so the event loop is left with break, not return.
constexpr int kTextExporting = 21005; // "Exportiere Daten für WK >> %s <<"
constexpr const char* kProducer = "Erstellt mit Tavena";

// The raw numbers of one kept record. Names and times are looked up from them later, when the
// protocol table is closed.
struct Placed {
    int32_t place, ageGroup, result, club, person, time;
};

// Sorts by the birth years of the group: start 0 and end 2004 fits kind 0, 2010 to 2011 fits kind
// 1. Other kinds take both.
bool fitsKind(int kind, int32_t ageGroup)
{
    // Both ends begin as 0, which counts as open, so a group whose years are not filled in falls
    // under kind 0.
    int32_t start = 0, end = 0;
    qryAgeGroupYears(ageGroup, &start, &end);
    if (kind == 0)
        return start == 0 || end == 0;
    if (kind == 1)
        return start != 0 && end != 0;
    return true;
}

// Cuts blanks, tabs and other control characters at both ends. The unsigned cast matters: umlauts
// above 127 could be negative as plain char and would be cut as well.
std::string trimmed(std::string s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.erase(0, 1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    return s;
}

// The output of one run: a text file or an RTF document.
struct PressOutput {
    int form = 0;
    CsvFile text;
    // Handle of the RTF document; a negative value means none is open.
    int rtf = -1;
    std::string rtfPath; // for the message when the document is cut
    // The form decides which of the two outputs is asked, so form must be set before the first
    // call.
    bool open() const { return form >= PRESS_RTF ? rtf >= 0 : text.IsOpen(); }
};

} // namespace

int expPressInfo(WindowHandle /*window*/, int kind, int form)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // The marks are not taken back at the end; the event list keeps them after the export.
    for (EventRow& e : events)
        e.selected = 1;
    appWaitCursor(1);
    clubSort(CS_ID);
    personSort(1);
    // Loads the age groups that fitsKind and the headings look up; the call with 0 near the end is
    // its counterpart.
    qryLoadAgeGroups(1);
    const bool rtf = form == PRESS_RTF || form == PRESS_RTF_SHORT;
    PressOutput out;
    out.form = form;
    bool stopped = false, firstEvent = true;
    char buffer[512];
    for (int32_t i = 0; i < events.count() && !stopped; ++i) {
        const EventRow& event = events[i];
        // The guard holds the event's protocol table. An event whose table cannot be opened is
        // skipped and the others still run.
        DbSlotGuard slot(TBL_WP, 0, 0, event.key);
        if (slot < 0)
            continue;
        statusProgressTextFormat(kTextExporting, event.key);
        std::vector<Placed> kept;
        const int32_t n = dbRecordCount(slot);
        for (int32_t record = 1; record <= n; ++record) {
            Placed p{};
            p.place = dbGetNumber(slot, record, PRO_PLACE);
            p.ageGroup = dbGetNumber(slot, record, PRO_AGE_GROUP);
            // Equal places all stay, so two swimmers sharing third place are both printed. Place 0
            // and places from 4 on drop out before the other fields are read.
            if (p.place < 1 || p.place > 3 || !fitsKind(kind, p.ageGroup))
                continue;
            p.result = dbGetNumber(slot, record, PRO_RES);
            p.club = dbGetNumber(slot, record, PRO_CLUB);
            p.person = dbGetNumber(slot, record, PRO_PERSON);
            p.time = dbGetNumber(slot, record, PRO_TIME);
            kept.push_back(p);
        }
        slot.close();
        // Without a kept record the event gets no heading and does not bring up the file dialog
        // either.
        if (kept.empty())
            continue;
        // The user is asked at the first event that has something to print; later events find the
        // output open and go on writing to it.
        if (!out.open()) {
            char path[260];
            std::snprintf(path, sizeof path, "%s%s", kind == 1 ? "presse_j" : "presse",
                          rtf ? ".rtf" : ".txt");
            const std::string chosen = csvAskFile(path, FSK_CERTIFICATES, 5);
            // A name of fewer than two characters counts as no choice. The break still leads
            // through the clean-up below.
            if (chosen.size() < 2)
                break;
            if (rtf) {
                std::snprintf(buffer, sizeof buffer, "Presseinformation Schwimmen: %s",
                              appText() ? appText()->title1 : "");
                out.rtf = rtfBeginDocument(chosen.c_str(), buffer, kProducer);
                out.rtfPath = chosen;
            } else {
                // A file that cannot be made is shown by the file; out.open() tells below.
                (void)out.text.Open(chosen, 0);
            }
            if (!out.open())
                break;
        }
        const bool relay = event.legs >= 2;
        // Split rows are fetched for relays alone. For single events the list stays empty, and
        // with it the swimmers' line below.
        const std::vector<SplitRow> splits = relay ? expEventSplits(i) : std::vector<SplitRow>();
        // The same buffer later takes the result lines, so the heading has to be written before
        // the loop over the results.
        evlEventText(i, 2, buffer, sizeof buffer);
        if (rtf) {
            // One more paragraph separates an event from the one before; the first event needs
            // none.
            if (!firstEvent)
                rtfWriteControl(out.rtf, RTF_PAR);
            rtfWriteControl(out.rtf, RTF_PAR);
            rtfWriteControl(out.rtf, RTF_STYLE2);
            rtfWriteControl(out.rtf, RTF_GROUP);
            rtfWriteText(out.rtf, buffer);
            rtfWriteControl(out.rtf, RTF_GROUP_END);
        } else {
            out.text.WriteLine("");
            out.text.WriteLine(buffer);
            out.text.WriteLine("");
        }
        firstEvent = false;
        int32_t previousGroup = 0;
        bool firstResult = true;
        for (const Placed& p : kept) {
            // A heading is written when the group differs from that of the record before. Nothing
            // is sorted here: a group whose records do not stand together in the table would get
            // its heading again.
            if (firstResult || p.ageGroup != previousGroup) {
                char name[256] = "";
                qryAgeGroupName(p.ageGroup, 0, name, sizeof name);
                const std::string group = trimmed(name);
                if (rtf) {
                    rtfWriteControl(out.rtf, RTF_PAR);
                    rtfWriteControl(out.rtf, RTF_STYLE3);
                    rtfWriteControl(out.rtf, RTF_GROUP);
                    rtfWriteText(out.rtf, group.c_str());
                    rtfWriteControl(out.rtf, RTF_GROUP_END);
                    // In the short form the results run on in one paragraph, which is opened here.
                    // In the long form each result opens its own.
                    if (form == PRESS_RTF_SHORT)
                        rtfWriteControl(out.rtf, RTF_PAR);
                } else {
                    out.text.WriteLine(group.c_str());
                    out.text.WriteLine("");
                }
            }
            // A relay leads with its club and has the person in the second column; a single event
            // has them the other way round.
            const std::string mainName = relay ? clubString(p.club, 1) : personString(p.person, 11);
            const std::string second = relay ? personString(p.person, 11) : clubString(p.club, 1);
            std::string year = personString(p.person, 14);
            // A year text that starts with "0" is treated as unknown and left blank.
            if (!year.empty() && year[0] == '0')
                year.clear();
            const std::string timeText = expTimeText(p.time);
            std::string swimmers;
            // Joins the names with commas, without one before the first: "A, B, C, D".
            for (const int32_t swimmer : expRelaySwimmers(splits, p.result))
                swimmers += (swimmers.empty() ? "" : ", ") + personString(swimmer, 11);
            switch (form) {
            case PRESS_TEXT_TAB:
            case PRESS_RTF:
                std::snprintf(buffer, sizeof buffer, "%d.\t%s\t%s\t%s\t%s",
                              static_cast<int>(p.place), mainName.c_str(), year.c_str(),
                              second.c_str(), timeText.c_str());
                break;
            case PRESS_TEXT_BLANKS:
                // Fixed columns: place in 1 to 2, name from 5, year from 38, second name from 43,
                // time from 76. Names over 32 characters are not cut and push the rest to the
                // right.
                std::snprintf(buffer, sizeof buffer, "%2d. %-32s %4s %-32s %s",
                              static_cast<int>(p.place), mainName.c_str(), year.c_str(),
                              second.c_str(), timeText.c_str());
                break;
            default: break;
            }
            if (form == PRESS_TEXT_TAB || form == PRESS_TEXT_BLANKS) {
                out.text.WriteLine(buffer);
                if (!swimmers.empty())
                    out.text.WriteLine(
                        ((form == PRESS_TEXT_TAB ? "\t  " : "       ") + swimmers).c_str());
            } else if (form == PRESS_RTF) {
                rtfWriteControl(out.rtf, RTF_PAR);
                rtfWriteControl(out.rtf, RTF_PLAIN);
                // Tab stops in twips (1440 to the inch), one for each of the four tabs in the
                // line: name at 426, year at 3686, second name at 4536, and the time set flush
                // right at 9356. The closing blank ends the last control word.
                rtfWriteRaw(out.rtf, "\\tx426\\tx3686\\tx4536\\tqr\\tx9356 ");
                rtfWriteControl(out.rtf, RTF_GROUP);
                rtfWriteText(out.rtf, buffer);
                rtfWriteControl(out.rtf, RTF_GROUP_END);
                if (!swimmers.empty()) {
                    // RTF counts font sizes in half points: 20 is 10 point.
                    rtfWriteRaw(out.rtf, "\\fs20 ");
                    rtfWriteControl(out.rtf, RTF_GROUP);
                    rtfWriteText(out.rtf, ("\t" + swimmers).c_str());
                    rtfWriteControl(out.rtf, RTF_GROUP_END);
                }
            } else {
                rtfWriteControl(out.rtf, RTF_PLAIN);
                rtfWriteControl(out.rtf, RTF_GROUP);
                if (!firstResult)
                    rtfWriteText(out.rtf, ", ");
                std::snprintf(buffer, sizeof buffer, "%d. ", static_cast<int>(p.place));
                // The bold group is opened and closed by raw braces, so that only place, name and
                // time are bold and the bracket after them is not.
                rtfWriteRaw(out.rtf, "{\\b ");
                rtfWriteText(out.rtf, (buffer + mainName + " " + timeText).c_str());
                rtfWriteRaw(out.rtf, "}");
                // Gives " (2010, Club)", or " (Club)" when the year is blank.
                rtfWriteText(out.rtf,
                             (" (" + (year.empty() ? "" : year + ", ") + second + ")").c_str());
                rtfWriteControl(out.rtf, RTF_GROUP_END);
                if (!swimmers.empty()) {
                    // 16 half points, that is 8 point.
                    rtfWriteRaw(out.rtf, "\\fs16 ");
                    rtfWriteControl(out.rtf, RTF_GROUP);
                    rtfWriteText(out.rtf, (" (" + swimmers + ")").c_str());
                    rtfWriteControl(out.rtf, RTF_GROUP_END);
                }
            }
            previousGroup = p.ageGroup;
            firstResult = false;
        }
    }
    bool whole = true;
    if (rtf && out.rtf >= 0) {
        // The end of the document tells whether it was written whole. If not, the cut file is
        // removed by the path kept at its opening.
        whole = rtfEndDocument(out.rtf) != 0;
        if (!whole)
            fileDropCut(out.rtfPath);
    } else if (out.text.IsOpen()) {
        whole = out.text.Close(); // reported by the file
    }
    qryLoadAgeGroups(0);
    appWaitCursor(0);
    return whole ? 1 : 0;
}
