#include "engine/records/reclookup_win.h"

#include "data/cache/recorddef.h"

#include <cstdio>

int recFillDefinitionCombo(HWND combo)
{
    CDataRecordDef types;
    const int32_t count = types.TypeCount();
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        const RecordTypeItem* t = types.TypeAt(i);
        char text[64];
        std::snprintf(text, sizeof text, "%s - %s", t->RecdInfo, t->RecdText);
        const LRESULT row = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (row >= 0)
            SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(row),
                         t->RecdType > 0 ? t->RecdType : 1);
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return count;
}
