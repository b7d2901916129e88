// Fuzz entry of the Lenex file frame (exchange/lenex/lenexfile.h) and the Lenex
// entry reader (exchange/lenex/lenexentries.h): the input is a Lenex file, plain
// or zipped, opened, loaded with its code-page conversion, read for its
// event directory and read for its club entries.
#include "base/xml/xml.h"
#include "exchange/entries/entryimport.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexfile.h"
#include "tests/fuzz/fuzz_folder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::fuzzPutFile("input.lxf", data, size);
    if (path.empty())
        return 0;
    std::string temp = lenexOpenFile(path.c_str());
    lenexFreeTempFile(&temp);
    LenexLoadResult result;
    if (XmlDocument* doc = lenexLoadDocument(path.c_str(), &result)) {
        const LenexEventDirectory directory = lenexBuildEventDirectory(doc);
        (void)lenexEventNumberOf(directory, "1");
        xmlFreeDocument(doc);
    }
    EntryImport import{};
    (void)lenexReadEntries(path.c_str(), &import);
    impClearEntryImport(&import);
    return 0;
}
