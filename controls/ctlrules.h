// The pure rules of the control toolkit and its message boxes, kept free of
// Win32 so that both builds test them: the hot letter of a button text, the
// button sets and row layout of the own-buttons box, and how a message kind
// picks its caption and box.
#pragma once

// The hot letter of a text: at the first '&' (before the last character)
// that is followed by a character other than '&', that character decides:
// a-z upper-cased, A-Z as they are, anything else 0. 0 without such an '&'.
int ctlHotLetter(const char* text);

// One button of an own-buttons set.
struct OwnButton {
    const char* text;
    int id;
};
// The buttons of set 0x1001-0x1004 from left to right and the id of the one
// that gets the focus; null (count 0) for an unknown set.
const OwnButton* ctlOwnButtonSet(int set, int* count, int* focusId);

struct CtlRect {
    int left, top, width, height;
};
// Button i of n in the row of the own-buttons box: each (text width - 30) / n
// wide, as high as the row, the first at the text's left edge, each further
// one 10 pixels right of the previous one, all on the row's top edge.
CtlRect ctlOwnButtonRect(int i, int n, int textLeft, int textWidth, int rowTop, int rowHeight);

// How a message kind is shown.
enum MsgFamily : int {
    MSG_OK_BOX,     // system box with OK, system-modal, exclamation icon
    MSG_YESNO_BOX,  // system box with Yes and No, question icon
    MSG_OWNBUTTONS, // the own-buttons dialog
    MSG_NO_CAPTION, // no caption: the fatal "resource" path
};
struct MsgPlan {
    MsgFamily family;
    int captionId; // 0 with MSG_NO_CAPTION
    int buttonSet; // with MSG_OWNBUTTONS
};
// The plan of msgBox (formatted false) or msgBoxFormat (formatted true) for
// a kind; MSGF_FATAL is ignored here.
MsgPlan msgPlanFor(int kind, bool formatted);

// Appends tail to text as far as the whole stays within limit characters;
// a text of limit characters or more gets nothing. Returns the new length.
int msgAppendLimited(char* text, int limit, const char* tail);
