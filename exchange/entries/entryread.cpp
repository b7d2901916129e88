// Reading a club entry file in the "DSV-Import" order (see entryread.h).
#include "exchange/entries/entryread.h"

#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "exchange/dsv/dsvclubentry.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/entries/oldentries.h"

namespace {

// Asked first for every path; a null reader is skipped, which leaves only the DSV scan.
EntryFileReader g_dsv7Reader = dsv7ReadClubEntryList;

} // namespace

void impSetDsv7EntryReader(EntryFileReader reader)
{
    g_dsv7Reader = reader;
}

int impReadEntryPath(const char* path, EntryImport* import, EntryScanProgress* progress)
{
    impClearEntryImport(import);
    import->formatVersion = 5;
    // The DSV 6/7 club entry reader is asked first.
    const int dsv7 = g_dsv7Reader != nullptr ? g_dsv7Reader(path, import) : 0;
    // 1 means the file was read and a negative result that it was refused; with 0 the scan below
    // gets its turn.
    if (dsv7 == 1)
        return 1;
    // Drops whatever the first reader stored before it gave up, so that the scan doesn't add to
    // it.
    impClearEntryImport(import);
    if (dsv7 < 0)
        return 0; // the reader's own file, refused with a message
    import->formatVersion = 5;
    if (dsvScanEntryFile(path, progress, import, DsvKeywordTable, kDsvKeywordCount) == 1)
        return 1;
    impClearEntryImport(import);
    return 0;
}

int impReadEntryFile(WindowHandle owner, EntryImport* import, char* path, int size,
                     EntryScanProgress* progress)
{
    impClearEntryImport(import);
    import->formatVersion = 5;
    // path works both ways: the pattern goes into the dialog, and the chosen file is read from the
    // same buffer.
    strCopyLimited(path, "*.*", size);
    if (appAskOpenFile(owner, FOK_DSV_ENTRIES, path, size, nullptr) != 1)
        return 0;
    return impReadEntryPath(path, import, progress);
}

int impReadLenexFile(WindowHandle owner, EntryImport* import, char* path, int size)
{
    impClearEntryImport(import);
    import->formatVersion = 5;
    strCopyLimited(path, "*.lxf", size);
    if (appAskOpenFile(owner, FOK_LENEX, path, size, nullptr) != 1)
        return 0;
    // No return may come between the two cursor calls, or a failed read would leave the wait
    // cursor on.
    appWaitCursor(1);
    const int read = lenexReadEntries(path, import);
    appWaitCursor(0);
    // A failed read may have filled import in part, so it is emptied again.
    if (read != 1) {
        impClearEntryImport(import);
        import->formatVersion = 5;
    }
    return read == 1 ? 1 : 0;
}
