// The pure rules of the control toolkit. See ctlrules.h.
#include "controls/ctlrules.h"

#include "base/seams/uiservices.h"
#include "resources/string_ids.h"

#include <cstring>

int ctlHotLetter(const char* text)
{
    if (text == nullptr)
        return 0;
    const int n = static_cast<int>(std::strlen(text));
    // Stopping one short of the end keeps text[i + 1] on a real character and ignores a trailing
    // '&'.
    for (int i = 0; i < n - 1; ++i) {
        if (text[i] != '&' || text[i + 1] == '&')
            continue;
        const char c = text[i + 1];
        if (c >= 'a' && c <= 'z')
            return c - 32;
        if (c >= 'A' && c <= 'Z')
            return c;
        // A marked character that is no letter ends the search: "&1 &Ja" gives 0, not J.
        return 0;
    }
    return 0;
}

const OwnButton* ctlOwnButtonSet(int set, int* count, int* focusId)
{
    static const OwnButton kSet1[] = {{"&Ja", 1}, {"&Nein", 2}, {"&Alle", 3121}, {"&Keine", 3122}};
    static const OwnButton kSet2[] = {{"&Eingabe prüfen", 2}, {"&Protokoll erstellen", 1}};
    static const OwnButton kSet3[] = {{"&Lange Strecke", 2}, {"&Normale Karte", 1}};
    static const OwnButton kSet4[] = {{"Liste weiter &verwenden", 2}, {"Liste &neu erstellen", 1}};
    struct Set {
        const OwnButton* buttons;
        int count;
        int focus;
    };
    static const Set kSets[] = {{kSet1, 4, 2}, {kSet2, 2, 2}, {kSet3, 2, 1}, {kSet4, 2, 2}};
    // Sets are numbered from MSGF_OWNBUTTONS + 1, so the bare flag gives -1 and counts as unknown.
    const int index = set - (MSGF_OWNBUTTONS + 1);
    if (index < 0 || index > 3) {
        *count = 0;
        *focusId = 0;
        return nullptr;
    }
    *count = kSets[index].count;
    *focusId = kSets[index].focus;
    return kSets[index].buttons;
}

CtlRect ctlOwnButtonRect(int i, int n, int textLeft, int textWidth, int rowTop, int rowHeight)
{
    // The 30 covers the three gaps of a four-button row: a text width of 330 gives four buttons of
    // 75 at offsets 0, 85, 170 and 255, ending exactly at 330. Fewer buttons leave space at the
    // right.
    const int width = n > 0 ? (textWidth - 30) / n : 0;
    return {textLeft + i * (width + 10), rowTop, width, rowHeight};
}

MsgPlan msgPlanFor(int kind, bool formatted)
{
    const int proper = kind & ~MSGF_FATAL;
    if (proper == MSGF_INFO)
        return {MSG_OK_BOX, IDS_20001, 0};
    if (proper == MSGF_ERROR)
        return {MSG_OK_BOX, IDS_23000, 0};
    // Tested before the own-buttons flag, so an unformatted message gets Yes and No even when its
    // kind names a button set.
    if (!formatted || proper == MSGF_QUESTION)
        return {MSG_YESNO_BOX, IDS_23800, 0};
    if (proper & MSGF_OWNBUTTONS)
        return {MSG_OWNBUTTONS, IDS_23800, proper};
    return {MSG_NO_CAPTION, 0, 0};
}

int msgAppendLimited(char* text, int limit, const char* tail)
{
    int n = static_cast<int>(std::strlen(text));
    // limit does not count the terminator, so the buffer needs limit + 1 bytes. "abc" with limit 5
    // and tail "xyz" becomes "abcxy", and 5 is returned.
    if (n >= limit || tail == nullptr)
        return n;
    for (; *tail && n < limit; ++tail)
        text[n++] = *tail;
    text[n] = 0;
    return n;
}
