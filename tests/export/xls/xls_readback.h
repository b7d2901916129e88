// Reading back what the spreadsheet writer wrote: the compound file's
// header, directory and FAT, the BIFF records of the stream, and (natively)
// the cells as the independent reader xlrd sees them, through
// tests/export/xls/xls_read.py.
#pragma once

#include "base/text/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::string xlsReadFile(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline uint32_t xlsU32(const std::string& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

inline uint16_t xlsU16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

struct XlsRecord {
    int id;
    std::string data;
};

// The records of a BIFF stream, up to its padding (a zero id of length 0).
inline std::vector<XlsRecord> xlsRecords(const std::string& stream)
{
    std::vector<XlsRecord> records;
    size_t at = 0;
    while (at + 4 <= stream.size()) {
        const int id = xlsU16(stream, at);
        const size_t n = xlsU16(stream, at + 2);
        if (id == 0 && n == 0)
            break;
        records.push_back({id, stream.substr(at + 4, n)});
        at += 4 + n;
    }
    return records;
}

// The stream of a file whose sectors lie in order behind the header (as
// the writer lays them out): its stated size from the directory.
inline std::string xlsStream(const std::string& file)
{
    const uint32_t dirSector = xlsU32(file, 48);
    const size_t entry = 512 + static_cast<size_t>(dirSector) * 512 + 128;
    const uint32_t size = xlsU32(file, entry + 120);
    return file.substr(512, size);
}

struct XlsCell {
    std::string kind, value; // value in UTF-8 as xlrd reads it
    int bold = 0, colour = 0, background = 0;
    std::string numFormat;
    int fill = 0; // the colour of a visible fill, 0 without a fill pattern
};

struct XlsReadBack {
    int status = -1;
    std::string output; // for failure messages
    int biff = 0;
    std::vector<std::string> sheetNames;
    std::map<std::pair<int, int>, XlsCell> cells; // of sheet 0
    int rows = 0, cols = 0;
};

#ifdef TV_XLS_READ
// Runs xlrd over the file (a host path); values only when formats is false.
inline XlsReadBack xlsReadBack(const std::string& hostPath, bool formats = true)
{
    XlsReadBack r;
    // tests/export/xls/xls_libreoffice_check.py collects the workbooks here.
    if (const char* keep = std::getenv("TV_XLS_KEEP"); keep && keep[0]) {
        static int kept = 0;
        std::ofstream(std::string(keep) + "/" + std::to_string(++kept) + ".xls", std::ios::binary)
            << xlsReadFile(hostPath);
    }
    const std::string out = hostPath + ".xlrd.txt";
    const std::string command = std::string("/usr/bin/python3 ") + TV_XLS_READ + " '" + hostPath +
                                "'" + (formats ? "" : " --values") + " > '" + out + "' 2>&1";
    r.status = std::system(command.c_str());
    r.output = xlsReadFile(out);
    std::remove(out.c_str());
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::string field;
        std::istringstream fields(line);
        while (std::getline(fields, field, '\t'))
            f.push_back(field);
        if (line.rfind("biff ", 0) == 0)
            r.biff = std::atoi(line.c_str() + 5);
        else if (f.size() == 4 && f[0].rfind("sheet ", 0) == 0) {
            r.sheetNames.push_back(f[1]);
            if (r.sheetNames.size() == 1) {
                r.rows = std::atoi(f[2].c_str());
                r.cols = std::atoi(f[3].c_str());
            }
        } else if (f.size() >= 9 && f[0] == "cell" && f[1] == "0") {
            XlsCell c{f[4],
                      f[5],
                      std::atoi(f[6].c_str()),
                      std::atoi(f[7].c_str()),
                      std::atoi(f[8].c_str()),
                      f.size() > 9 ? f[9] : "",
                      f.size() > 10 ? std::atoi(f[10].c_str()) : 0};
            r.cells[{std::atoi(f[2].c_str()), std::atoi(f[3].c_str())}] = c;
        }
    }
    return r;
}
#endif
