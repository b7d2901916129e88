// Writes a snapshot of each text seed (tests/fuzz/seeds/text) into a folder,
// as the starting corpus of the snapshot fuzzer: make_seeds <in> <out>.
#include "base/xml/xml.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::filesystem::create_directories(argv[2]);
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        XmlDocument* doc = xmlNewDocument(1);
        if (xmlParse(doc, nullptr, bytes.data(), bytes.size(), 1) == 1) {
            const auto out =
                std::filesystem::path(argv[2]) / (entry.path().filename().string() + ".xmlx");
            xmlWriteSnapshot(doc, out.string().c_str(), nullptr, 1);
        }
        xmlFreeDocument(doc);
    }
    return 0;
}
