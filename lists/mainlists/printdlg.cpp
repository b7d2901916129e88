// The rules of the print dialogs (see lists/mainlists/printdlg.h).
#include "lists/mainlists/printdlg.h"

#include "data/meet/dialogshared.h"
#include "lists/mainlists/protocol.h"
#include "lists/mainlists/startlist.h"

namespace {

int32_t protocol[kListOptionsCount];
bool protocolSet = false;

// The entries a button sets, by the names both lists give them.
template <class Options>
void forButton(int32_t* stored, int32_t firstPage, int32_t selection, bool headPages,
               Options (*fromStored)(const int32_t*), void (*toStored)(const Options&, int32_t*))
{
    Options options = fromStored(stored);
    options.firstPage = firstPage;
    options.selection = selection == kSelectNone ? 1 : selection;
    options.titlePages = headPages ? 1 : 0;
    toStored(options, stored);
}

template <class Options> PrintShown shown(const Options& options)
{
    return {options.firstPage, options.selection == kSelectNone ? 1 : options.selection};
}

} // namespace

void printStartListDefaults(int32_t* options)
{
    meetListOptionsClear(options, kListOptionsCount);
    startListOptionsToStored(startListOptionsDefaults(), options);
}

int32_t* printProtocolOptions()
{
    if (!protocolSet) {
        meetListOptionsClear(protocol, kListOptionsCount);
        protocolOptionsToStored(protocolOptionsDefaults(), protocol);
        protocolSet = true;
    }
    return protocol;
}

void printDialogsReset()
{
    protocolSet = false;
}

void printOptionsForButton(int32_t listId, int32_t* options, int32_t firstPage, int32_t selection,
                           bool headPages)
{
    if (listId == kPrintProtocolList)
        forButton(options, firstPage, selection, headPages, protocolOptionsFromStored,
                  protocolOptionsToStored);
    else
        forButton(options, firstPage, selection, headPages, startListOptionsFromStored,
                  startListOptionsToStored);
}

PrintShown printShownOptions(int32_t listId, const int32_t* options)
{
    if (listId == kPrintProtocolList)
        return shown(protocolOptionsFromStored(options));
    return shown(startListOptionsFromStored(options));
}

void printMarkCeremony(int32_t* options, bool ceremony)
{
    ProtocolOptions o = protocolOptionsFromStored(options);
    o.ceremony = ceremony ? 1 : 0;
    protocolOptionsToStored(o, options);
}
