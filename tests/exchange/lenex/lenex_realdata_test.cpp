// Every real Lenex file of the shared test data, zipped or plain, opens and
// loads through the Lenex frame with LENEX at its root, and (natively) holds
// as many elements as xmllint counts in the same XML text.
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/xml/xml.h"
#include "exchange/lenex/lenexfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kLenexDir = std::string(TV_TEST_DATA_DIR) + "/lenex";
#else
const std::string kLenexDir;
#endif

uint32_t elementCount(const XmlDocument* doc)
{
    uint32_t n = 0;
    for (uint32_t i = 1; i < doc->nodeCount; ++i)
        n += (doc->nodes[i].kind & 0x7FFF) == XK_ELEMENT ? 1 : 0;
    return n;
}

#if defined(TV_XMLLINT) && !defined(_WIN32)
// xmllint's count of the elements of the file's XML text (unzipped first).
long xmllintCount(const std::string& path, bool zipped)
{
    const std::string host = hostPath(path.c_str());
    const std::string command =
        (zipped ? "unzip -p '" + host + "' | " : std::string("cat '") + host + "' | ") + TV_XMLLINT
        " --xpath 'count(//*)' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long count = -1;
    if (std::fscanf(pipe, "%ld", &count) != 1)
        count = -1;
    pclose(pipe);
    return count;
}
#endif

TEST(LenexRealData, EveryFileOpensAndLoads)
{
    std::vector<std::string> names = hostListFiles(kLenexDir.c_str());
    if (names.empty())
        GTEST_SKIP() << "no real Lenex files in " << kLenexDir;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.size(), 23u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = kLenexDir + "/" + name;
        const bool lxf = name.size() > 4 && name.compare(name.size() - 4, 4, ".lxf") == 0;
        std::string temp = lenexOpenFile(path.c_str());
        EXPECT_EQ(!temp.empty(), lxf);
        lenexFreeTempFile(&temp);

        LenexLoadResult result;
        XmlDocument* doc = lenexLoadDocument(path.c_str(), &result);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(result.zipped, lxf);
        EXPECT_EQ(result.encoding, "UTF-8");
        const uint32_t root = xmlFindPath(doc, 0, "LENEX");
        EXPECT_NE(root, 0u);
        const uint32_t elements = elementCount(doc);
        std::printf("%-56s %6u elements, %4d characters without a 1252 form\n", name.c_str(),
                    elements, result.replaced);
#if defined(TV_XMLLINT) && !defined(_WIN32)
        EXPECT_EQ(static_cast<long>(elements), xmllintCount(path, lxf));
#endif
        xmlFreeDocument(doc);
    }
}

} // namespace
