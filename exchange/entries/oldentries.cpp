// The reader of old-format club entry lists (see oldentries.h).
#include "exchange/entries/oldentries.h"

#include "base/files/files.h"
#include "base/text/codepage.h"
#include "base/text/text.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

bool isKeywordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ';
}

// Appends one line to the window by the copying rules: blanks at the start
// of the line and after a ";" are skipped, comments are left out (their
// depth carries over to the next line), blanks before a ";" are dropped and
// so are control characters.
void addLine(DsvScanner* s, const char* line)
{
    bool skipBlanks = true;
    for (size_t i = 0; line[i] != 0;) {
        const char c = line[i];
        if (c == '(' && line[i + 1] == '*') {
            ++s->commentDepth;
            i += 2;
            continue;
        }
        if (s->commentDepth > 0) {
            if (c == '*' && line[i + 1] == ')') {
                --s->commentDepth;
                i += 2;
            } else {
                ++i;
            }
            continue;
        }
        if (static_cast<unsigned char>(c) < 32) {
            ++i;
            continue;
        }
        if (c == ' ') {
            size_t j = i;
            while (line[j] == ' ')
                ++j;
            if (skipBlanks || line[j] == ';') {
                i = j;
                continue;
            }
        }
        if (s->length < static_cast<int32_t>(sizeof s->window) - 1)
            s->window[s->length++] = c;
        skipBlanks = c == ';';
        ++i;
    }
    s->window[s->length] = 0;
}

// Drops the consumed part of the window, then reads lines until it holds
// kDsvScanWindow characters or the file ends.
void fillWindow(int file, DsvScanner* s)
{
    if (s->readPos > 0) {
        std::memmove(s->window, s->window + s->readPos,
                     static_cast<size_t>(s->length - s->readPos));
        s->length -= s->readPos;
        s->valueStart = s->valueEnd = 0;
        s->readPos = 0;
        s->window[s->length] = 0;
    }
    char line[kDsvScanLine + 1];
    while (s->moreInput && s->length < kDsvScanWindow) {
        if (fileReadLine(line, sizeof line, file) < 0) {
            s->moreInput = 0;
            return;
        }
        addLine(s, line);
    }
}

// The keyword row whose text equals window[start, end) trimmed, among the
// first inUse rows; -1 none.
int keywordRow(const DsvScanner* s, int32_t start, int32_t end, const DsvKeyword* table, int inUse)
{
    while (start < end && s->window[start] == ' ')
        ++start;
    while (end > start && s->window[end - 1] == ' ')
        --end;
    const std::string candidate(s->window + start, static_cast<size_t>(end - start));
    for (int row = 0; row < inUse; ++row)
        if (std::strlen(table[row].keyword) == candidate.size() &&
            strCompareNoCase(candidate.c_str(), table[row].keyword, kCompareAll) == 0)
            return row;
    return -1;
}

// Trims blanks and control characters at both ends of window[start, end).
std::string trimmedValue(const DsvScanner* s)
{
    int32_t start = s->valueStart;
    int32_t end = s->valueEnd;
    while (start < end && static_cast<unsigned char>(s->window[start]) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(s->window[end - 1]) <= ' ')
        --end;
    return std::string(s->window + start, static_cast<size_t>(end - start));
}

// One pass over the file: calls step(row, value) for each keyword found,
// with the keywords in use growing to count once VEREINSMELDELISTE is seen.
template <class Step>
void scanPass(int file, DsvScanner* scanner, const DsvKeyword* table, int count, Step step)
{
    dsvScanStart(scanner);
    int inUse = count < 2 ? count : 2;
    for (int row; (row = dsvScanNextLine(file, scanner, table, inUse)) >= 0;) {
        if (row == DSVKW_LIST)
            inUse = count;
        if (!step(row, trimmedValue(scanner)))
            return;
    }
}

} // namespace

void dsvScanStart(DsvScanner* scanner)
{
    std::memset(scanner, 0, sizeof *scanner);
    scanner->moreInput = 1;
}

int dsvFindKeyword(DsvScanner* s, int32_t position)
{
    for (int32_t colon = position; colon < s->length; ++colon) {
        if (s->window[colon] != ':')
            continue;
        int32_t start = colon;
        while (start > position && isKeywordChar(s->window[start - 1]))
            --start;
        if (colon - start >= 2) {
            s->keyStart = start;
            s->keyEnd = colon;
            return 1;
        }
    }
    return 0;
}

int dsvScanNextLine(int file, DsvScanner* s, const DsvKeyword* table, int inUse)
{
    for (;;) {
        fillWindow(file, s);
        if (!dsvFindKeyword(s, s->readPos)) {
            s->readPos = s->length = 0;
            s->window[0] = 0;
            if (!s->moreInput)
                return -1;
            continue;
        }
        const int row = keywordRow(s, s->keyStart, s->keyEnd, table, inUse);
        s->readPos = s->keyEnd + 1;
        if (row < 0)
            continue;
        s->valueStart = s->readPos;
        while (s->valueStart < s->length && s->window[s->valueStart] == ' ')
            ++s->valueStart;
        s->valueEnd = dsvFindKeyword(s, s->readPos) ? s->keyStart : s->length;
        if (s->valueEnd < s->valueStart)
            s->valueEnd = s->valueStart;
        s->readPos = s->valueEnd;
        return row;
    }
}

int dsvScanEntryFile(const char* path, EntryScanProgress* progress, EntryImport* import,
                     const DsvKeyword* table, int count)
{
    const int file = fileOpenRead(path);
    if (file < 0)
        return 0;
    auto scanner = std::make_unique<DsvScanner>();
    if (progress)
        progress->show("scanning file ...");

    int32_t lines = 0;
    scanPass(file, scanner.get(), table, count, [&lines](int row, const std::string&) {
        if (row != DSVKW_FORMAT && row != DSVKW_LIST)
            ++lines;
        return true;
    });
    int stored = 0;
    if (lines >= 2 && fileSeek(file, 0, SEEK_SET) == 0) {
        if (progress)
            progress->show("read file and data ...");
        bool oem = false;
        scanPass(file, scanner.get(), table, count, [&](int row, std::string value) {
            if (value.empty())
                return true;
            if (row == DSVKW_FORMAT) {
                if (value[0] >= '3' && value[0] <= '5')
                    import->formatVersion = static_cast<int16_t>(value[0] - '0');
                oem = value[0] == '3' || strFindNoCase(value.c_str() + 1, "IBM", 1) >= 0;
                return true;
            }
            if (row == DSVKW_LIST)
                return true;
            if (oem)
                cpOemToAnsi(value.data(), value.size());
            // Reading stops when the ten text blocks are full.
            if (!impAppendItem(import, row, table[row].level, value.data(),
                               static_cast<int>(value.size())))
                return false;
            ++stored;
            return true;
        });
    }
    (void)fileClose(file); // read only
    if (progress)
        progress->show(nullptr);
    return stored > 0 ? 1 : 0;
}
