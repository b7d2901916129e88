// The Lenex file frame: reading and writing the two file forms through
// minizip, loading with the code-page conversion, date and time texts and
// the event directory. See lenexfile.h.
#include "exchange/lenex/lenexfile.h"

#include "base/appstate.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string_view>

#include "unzip.h"
#include "zip.h"

namespace {

// minizip opens its files through the host's path mapping.
voidpf ZCALLBACK openHostFile(voidpf, const void* name, int mode)
{
    const char* how = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        how = "rb";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        how = "r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        how = "wb";
    if (name == nullptr || how == nullptr)
        return nullptr;
    return hostOpenFile(static_cast<const char*>(name), how);
}

zlib_filefunc64_def hostFileFunctions()
{
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openHostFile;
    return functions;
}

bool holdsLenex(const std::string& text)
{
    return text.find("<LENEX") != std::string::npos || text.find("<lenex") != std::string::npos;
}

// Reads the current member when it fits into what is left of the bytes an
// archive may give (budget, lessened by what is read): 1 when it reads
// whole with a good checksum; 0 when it is passed over (declared larger
// than the budget, so never inflated; damaged or cut short), -1 when its
// bytes pass the budget, which ends the archive. fault says why.
int readMember(unzFile zip, uint64_t declared, uint64_t* budget, std::string* bytes,
               LenexFault* fault)
{
    bytes->clear();
    if (declared > *budget) {
        *fault = LenexFault::TooLarge;
        return 0;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        *fault = LenexFault::Damaged;
        return 0;
    }
    // Room for the member as declared (within the budget): a member that
    // inflates to more grows beyond it until the budget ends it.
    bytes->reserve(static_cast<size_t>(declared));
    int result = 1;
    char chunk[65536];
    for (;;) {
        const int n = unzReadCurrentFile(zip, chunk, sizeof chunk);
        if (n < 0) {
            *fault = LenexFault::Damaged;
            result = 0;
            break;
        }
        if (bytes->size() + static_cast<size_t>(n) > *budget) {
            *fault = LenexFault::TooLarge;
            result = -1;
            break;
        }
        if (n == 0)
            break;
        bytes->append(chunk, static_cast<size_t>(n));
    }
    *budget -= std::min<uint64_t>(*budget, bytes->size());
    // A member cut short or altered fails its checksum here.
    if (unzCloseCurrentFile(zip) != UNZ_OK && result == 1) {
        *fault = LenexFault::Damaged;
        result = 0;
    }
    return result;
}

// The first Lenex member of an archive; false when it is no archive, is
// damaged, holds none or passes the bounds (fault says which).
bool readLenexMember(const char* path, std::string* text, LenexFault* fault)
{
    zlib_filefunc64_def functions = hostFileFunctions();
    unzFile zip = unzOpen2_64(path, &functions);
    if (zip == nullptr) {
        *fault = LenexFault::Damaged; // begins as an archive, but none can be read
        return false;
    }
    unz_global_info64 global;
    bool found = false;
    *fault = LenexFault::NotLenex;
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        *fault = LenexFault::Damaged;
    } else if (global.number_entry > kLenexMaxMembers) {
        *fault = LenexFault::TooLarge;
    } else {
        uint64_t budget = kLenexMaxReadBytes;
        int at = unzGoToFirstFile(zip);
        for (; at == UNZ_OK && !found; at = unzGoToNextFile(zip)) {
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
                at = UNZ_BADZIPFILE;
                break;
            }
            // A member passed over names the fault when no Lenex member
            // follows.
            LenexFault memberFault = LenexFault::None;
            const int read = readMember(zip, info.uncompressed_size, &budget, text, &memberFault);
            found = read == 1 && holdsLenex(*text);
            if (memberFault != LenexFault::None)
                *fault = memberFault;
            if (read < 0)
                break;
        }
        if (!found && at != UNZ_OK && at != UNZ_END_OF_LIST_OF_FILE &&
            *fault == LenexFault::NotLenex)
            *fault = LenexFault::Damaged;
    }
    unzClose(zip);
    if (found)
        *fault = LenexFault::None;
    else
        text->clear();
    return found;
}

// A whole file of at most bound bytes.
bool readWholeFile(const char* path, std::string* bytes, uint64_t bound, LenexFault* fault)
{
    bytes->clear();
    FILE* file = hostOpenFile(path, "rb");
    if (file == nullptr) {
        *fault = LenexFault::Unreadable;
        return false;
    }
    // Room for the whole file at once when it keeps within the bound.
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size > 0 && static_cast<uint64_t>(size) <= bound)
            bytes->reserve(static_cast<size_t>(size));
        if (std::fseek(file, 0, SEEK_SET) != 0) {
            std::fclose(file);
            *fault = LenexFault::Unreadable;
            return false;
        }
    }
    char chunk[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes->size() + n > bound) {
            *fault = LenexFault::TooLarge;
            ok = false;
            break;
        }
        bytes->append(chunk, n);
    }
    if (ok && std::ferror(file) != 0) {
        *fault = LenexFault::Unreadable;
        ok = false;
    }
    std::fclose(file);
    return ok;
}

bool startsZip(const char* path)
{
    FILE* file = hostOpenFile(path, "rb");
    if (file == nullptr)
        return false;
    char head[2] = {};
    const size_t n = std::fread(head, 1, 2, file);
    std::fclose(file);
    return n == 2 && head[0] == 'P' && head[1] == 'K';
}

// The position after the last folder separator of a path.
size_t nameStart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool endsWithNoCase(const std::string& text, const char* end)
{
    const size_t n = std::strlen(end);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// A path in the folder that names no file yet.
std::string freshPath(const std::string& folder, const char* stem, const char* extension)
{
    static unsigned counter = 0;
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%05u%s", stem, ++counter % 100000u, extension);
        HostFileStatus status;
        if (!hostStatus((base + name).c_str(), &status))
            return base + name;
    }
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = hostOpenFile(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        hostRemove(path.c_str());
    return ok;
}

// The encoding named in the XML declaration; "UTF-8" without one.
std::string declaredEncoding(std::string_view text)
{
    const size_t end = text.find("?>");
    if (text.compare(0, 5, "<?xml") != 0 || end == std::string::npos)
        return "UTF-8";
    const size_t at = text.find("encoding", 0);
    if (at == std::string::npos || at > end)
        return "UTF-8";
    const size_t open = text.find_first_of("\"'", at);
    if (open == std::string::npos || open > end)
        return "UTF-8";
    const size_t close = text.find(text[open], open + 1);
    if (close == std::string::npos || close > end)
        return "UTF-8";
    return std::string(text.substr(open + 1, close - open - 1));
}

bool sameNoCase(const std::string& a, const char* b)
{
    return a.size() == std::strlen(b) && endsWithNoCase(a, b);
}

// A plain file read at once into a buffer of its size, without the copies
// of readWholeFile: 1 when read whole, 0 when it cannot be opened (fault
// set), -1 when it is an archive, larger than kLenexMaxReadBytes, changes
// its size while it is read or its size cannot be told (lenexReadText
// reads it then).
int32_t readPlainFile(const char* path, std::unique_ptr<char[]>* bytes, size_t* size,
                      LenexFault* fault)
{
    if (path == nullptr || path[0] == 0)
        return -1;
    FILE* file = hostOpenFile(path, "rb");
    if (file == nullptr) {
        *fault = LenexFault::Unreadable;
        return 0;
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        length = std::ftell(file);
        if (std::fseek(file, 0, SEEK_SET) != 0)
            length = -1;
    }
    std::unique_ptr<char[]> buffer;
    if (length >= 0 && static_cast<uint64_t>(length) <= kLenexMaxReadBytes)
        buffer.reset(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (buffer == nullptr) {
        std::fclose(file);
        return -1;
    }
    // One byte more than the size, to see a file that grew.
    const size_t got = std::fread(buffer.get(), 1, static_cast<size_t>(length) + 1, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || got != static_cast<size_t>(length) ||
        (got >= 2 && buffer[0] == 'P' && buffer[1] == 'K'))
        return -1;
    *bytes = std::move(buffer);
    *size = got;
    return 1;
}

// The UTF-8 texts of one load become 1252; replacements are counted here.
int32_t loadReplaced = 0;

// The file's letters of the texts of one load that hold Cyrillic letters,
// by node (LenexLoadResult::cyrillic), and the document they are loaded
// into; null outside a load. A text is converted just before its node is
// stored, as the document's next node.
LenexCyrillicTexts* loadCyrillic = nullptr;
const XmlDocument* loadDoc = nullptr;

// The node that the text converted now is stored as (a document without a
// node array begins at node 1, as one with it).
uint32_t nextNode(const XmlDocument* doc)
{
    return doc->nodeCount == 0 ? 1 : doc->nodeCount;
}

// The UTF-8 form of a code point.
std::string utf8Of(uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Character references ("&#252;", "&#x20AC;") in UTF-8 text become their
// UTF-8 characters, so that the whole text is then made 1252 at once and a
// letter sees its neighbours ("&#1046;&#1059;&#1050;" "ZHUK" as "ЖУК"); a
// reference to '&' or '<' becomes that character's entity, which the
// parser then decodes once. False when the text holds none.
bool decodeReferences(std::string* text)
{
    if (text->find("&#") == std::string::npos)
        return false;
    const std::string& t = *text;
    std::string out;
    for (size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "&#") == 0) {
            size_t j = i + 2;
            const bool hex = j < t.size() && (t[j] == 'x' || t[j] == 'X');
            j += hex ? 1 : 0;
            uint32_t c = 0;
            size_t digits = 0;
            for (; j < t.size() && digits < 7; ++j, ++digits) {
                const char d = t[j];
                int v = -1;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                if (v < 0)
                    break;
                c = c * (hex ? 16 : 10) + static_cast<uint32_t>(v);
            }
            if (digits > 0 && j < t.size() && t[j] == ';' && c > 0 && c <= 0x10FFFF) {
                out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : utf8Of(c);
                i = j + 1;
                continue;
            }
        }
        out += t[i++];
    }
    *text = out;
    return true;
}

char* copyOut(const std::string& text)
{
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out != nullptr)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

bool holdsReference(std::string_view text)
{
    return text.find("&#") != std::string_view::npos;
}

// The UTF-8 text (its character references decoded) as 1252. When it holds
// Cyrillic letters, whose spelling depends on the nation that the file
// gives later, the file's letters are kept for the node (as the parser
// stores it: the entities decoded, the blanks at either end dropped).
char* textToAnsi(std::string_view utf8)
{
    const bool cyrillic = std::any_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xD0 && static_cast<unsigned char>(c) <= 0xD4;
    });
    if (cyrillic) {
        std::string kept;
        for (size_t i = 0; i < utf8.size(); ++i) {
            bool named = false;
            for (const auto& [entity, c] :
                 {std::pair{"&amp;", '&'}, std::pair{"&lt;", '<'}, std::pair{"&gt;", '>'},
                  std::pair{"&quot;", '"'}, std::pair{"&apos;", '\''}})
                if (utf8.compare(i, std::strlen(entity), entity) == 0) {
                    kept += c;
                    i += std::strlen(entity) - 1;
                    named = true;
                    break;
                }
            if (!named)
                kept += utf8[i];
        }
        const size_t first = kept.find_first_not_of(" \t\r\n");
        const size_t last = kept.find_last_not_of(" \t\r\n");
        if (first != std::string::npos && loadCyrillic != nullptr && loadDoc != nullptr)
            (*loadCyrillic)[nextNode(loadDoc)] = kept.substr(first, last - first + 1);
    }
    return copyOut(dsvUtf8ToLatin1(utf8, &loadReplaced));
}

// A text of a file in a single-byte encoding: only its references change.
// Most texts hold none and are kept without a copy.
char* ansiTextToAnsi(const char* text, int32_t length)
{
    if (!holdsReference(std::string_view(text, static_cast<size_t>(length))))
        return nullptr;
    std::string utf8 = dsvLatin1ToUtf8(std::string_view(text, static_cast<size_t>(length)));
    decodeReferences(&utf8);
    return textToAnsi(utf8);
}

// Whether the text holds a byte above 0x7F, and whether it holds '&':
// eight bytes at a time, since most texts are short plain ASCII. The bytes
// past the last full eight are read as words that overlap those before.
void scanText(std::string_view text, bool* wide, bool* ampersand)
{
    constexpr uint64_t kLow = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t high = 0;
    uint64_t zero = 0; // a zero byte in a word xor '&'s: the word held '&'
    // The zeros above a shorter word become 0x26 by the xor, never zero.
    const auto look = [&](uint64_t w) {
        high |= w;
        const uint64_t x = w ^ (kLow * '&');
        zero |= (x - kLow) & ~x;
    };
    const char* p = text.data();
    const size_t n = text.size();
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            look(w);
        }
        uint64_t w;
        std::memcpy(&w, p + n - 8, 8);
        look(w);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        look(a);
        look(b);
    } else {
        for (size_t i = 0; i < n; ++i)
            look(static_cast<unsigned char>(p[i]));
    }
    *wide = (high & kHigh) != 0;
    *ampersand = (zero & kHigh) != 0;
}

// The 1252 form of UTF-8 whose characters are all ASCII or of U+00A0 to
// U+00FF but the soft hyphen, byte for byte what dsvUtf8ToLatin1 gives for
// it (1252 holds each of them as its code point, and none of them is
// composed, dropped or replaced): the names of most files. Null for any
// other text, which takes the whole conversion.
char* latinOf(std::string_view text)
{
    for (const char c : text)
        if ((c & 0xC0) == 0xC0 && c != '\xC2' && c != '\xC3')
            return nullptr; // a character beyond U+00FF
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out == nullptr)
        return nullptr;
    size_t k = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out[k++] = static_cast<char>(c);
            continue;
        }
        const auto d = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (c == 0xC3 && (d & 0xC0) == 0x80) {
            out[k++] = static_cast<char>(0xC0 | (d & 0x3F));
        } else if (c == 0xC2 && d >= 0xA0 && d <= 0xBF && d != 0xAD) {
            out[k++] = static_cast<char>(d);
        } else {
            std::free(out);
            return nullptr;
        }
        ++i;
    }
    out[k] = 0;
    return out;
}

char* utf8TextToAnsi(const char* text, int32_t length)
{
    const std::string_view view(text, static_cast<size_t>(length));
    bool wide = false;
    bool ampersand = false;
    scanText(view, &wide, &ampersand);
    const bool references = ampersand && holdsReference(view);
    if (!wide && !references)
        return nullptr; // ASCII without references stays as it is
    if (!references)
        if (char* latin = latinOf(view))
            return latin;
    // No UTF-8 after all: kept as 1252, but for its references.
    if (wide && !dsvIsUtf8(view))
        return ansiTextToAnsi(text, length);
    if (!references)
        return textToAnsi(view);
    std::string utf8(view);
    decodeReferences(&utf8);
    return textToAnsi(utf8);
}

} // namespace

bool lenexReadText(const char* path, std::string* text, bool* zipped, LenexFault* fault)
{
    LenexFault local = LenexFault::None;
    if (fault == nullptr)
        fault = &local;
    *fault = LenexFault::None;
    text->clear();
    if (zipped != nullptr)
        *zipped = false;
    if (path == nullptr || path[0] == 0) {
        *fault = LenexFault::Unreadable;
        return false;
    }
    if (startsZip(path)) {
        if (zipped != nullptr)
            *zipped = true;
        return readLenexMember(path, text, fault);
    }
    return readWholeFile(path, text, kLenexMaxReadBytes, fault);
}

std::string lenexOpenFile(const char* path)
{
    if (path == nullptr || path[0] == 0 || !startsZip(path))
        return std::string();
    std::string text;
    LenexFault fault = LenexFault::None;
    if (!readLenexMember(path, &text, &fault))
        return std::string();
    std::string folder;
    if (appState.sysInfo.tempFolder != nullptr && appState.sysInfo.tempFolder[0] != 0)
        folder = appState.sysInfo.tempFolder;
    else
        folder = std::string(path).substr(0, nameStart(path));
    const std::string temp = freshPath(folder, "tvlenex", ".lef");
    return writeFile(temp, text) ? temp : std::string();
}

void lenexFreeTempFile(std::string* path)
{
    if (path == nullptr || path->empty())
        return;
    hostRemove(path->c_str());
    path->clear();
}

XmlDocument* lenexLoadDocument(const char* path, LenexLoadResult* result)
{
    LenexLoadResult local;
    if (result == nullptr)
        result = &local;
    *result = LenexLoadResult();
    std::unique_ptr<char[]> plain;
    size_t plainSize = 0;
    std::string member;
    const int32_t read = readPlainFile(path, &plain, &plainSize, &result->fault);
    if (read == 0 || (read < 0 && !lenexReadText(path, &member, &result->zipped, &result->fault)))
        return nullptr;
    const std::string_view text =
        read > 0 ? std::string_view(plain.get(), plainSize) : std::string_view(member);
    if (text.empty()) {
        result->fault = LenexFault::NotLenex;
        return nullptr;
    }
    // Without a node array of its own: the parse makes one of the room the
    // text needs.
    XmlDocument* doc = xmlCreate(0);
    if (doc == nullptr) {
        result->fault = LenexFault::Unreadable;
        return nullptr;
    }
    doc->caseSensitive = 1;
    doc->maxElements = kLenexMaxElements;
    doc->maxDepth = kLenexMaxDepth;
    doc->maxAttributes = kLenexMaxAttributes;
    // UTF-16 or UTF-32 (a mark or zero bytes in front): the parser turns it
    // into 1252 itself.
    const bool wide = text.size() >= 4 && (text[0] == '\xFF' || text[0] == '\xFE' ||
                                           std::memchr(text.data(), 0, 4) != nullptr);
    result->encoding = declaredEncoding(text);
    const bool utf8 =
        !wide && (sameNoCase(result->encoding, "UTF-8") || sameNoCase(result->encoding, "UTF8"));
    loadReplaced = 0;
    loadCyrillic = &result->cyrillic;
    loadDoc = doc;
    doc->textTransform = wide ? nullptr : utf8 ? utf8TextToAnsi : ansiTextToAnsi;
    const int32_t parsed = xmlParse(doc, nullptr, text.data(), text.size(), 0);
    doc->textTransform = nullptr;
    loadCyrillic = nullptr;
    loadDoc = nullptr;
    result->replaced = loadReplaced;
    loadReplaced = 0;
    const bool bounded = doc->parseError == XE_TOO_MANY || doc->parseError == XE_TOO_DEEP ||
                         doc->parseError == XE_TOO_WIDE;
    const bool cutOff = parsed == 1 && doc->openAtEnd > 0;
    if (parsed != 1 || xmlNodeCount(doc) <= 1 || cutOff) {
        result->fault = bounded  ? LenexFault::TooMany
                        : cutOff ? LenexFault::CutOff
                                 : LenexFault::NotLenex;
        xmlFreeDocument(doc);
        return nullptr;
    }
    if (utf8)
        xmlSetEncoding(doc, "windows-1252");
    return doc;
}

std::string lenexLefPathFor(const char* path)
{
    if (path == nullptr)
        return std::string();
    const std::string chosen = path;
    const size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || dot < nameStart(chosen) || endsWithNoCase(chosen, ".lef"))
        return std::string();
    return chosen.substr(0, dot) + ".lef";
}

int32_t lenexFileDosTime(const char* path, uint32_t* dosDateTime)
{
    *dosDateTime = 0;
    HostFileStatus status;
    if (path == nullptr || !hostStatus(path, &status))
        return 0;
    // 100 ns units since 1601 to seconds since 1970.
    const std::time_t seconds =
        static_cast<std::time_t>(status.writeTime / 10000000u - 11644473600ull);
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr || local->tm_year < 80)
        return 1;
    const uint32_t date = static_cast<uint32_t>(((local->tm_year - 80) << 9) |
                                                ((local->tm_mon + 1) << 5) | local->tm_mday);
    const uint32_t time =
        static_cast<uint32_t>((local->tm_hour << 11) | (local->tm_min << 5) | (local->tm_sec / 2));
    *dosDateTime = (date << 16) | time;
    return 1;
}

int32_t lenexIsLargeFile(const char* path)
{
    HostFileStatus status;
    return path != nullptr && hostStatus(path, &status) && status.size >= 0x80000000ull ? 1 : 0;
}

int32_t lenexZipLef(const char* lefPath, const char* lxfPath)
{
    if (lefPath == nullptr || lxfPath == nullptr)
        return 0;
    std::string bytes;
    LenexFault fault = LenexFault::None;
    if (!readWholeFile(lefPath, &bytes, kLenexMaxMemberBytes, &fault))
        return 0;
    const std::string lef = lefPath;
    const std::string member = lef.substr(nameStart(lef));
    const std::string target = lxfPath;
    const std::string temp = target + ".~tv";

    zlib_filefunc64_def functions = hostFileFunctions();
    zipFile zip = zipOpen2_64(temp.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip == nullptr)
        return 0;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    uint32_t dos = 0;
    lenexFileDosTime(lefPath, &dos);
    info.dosDate = dos;
    int rc = zipOpenNewFileInZip2_64(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 9, 0, lenexIsLargeFile(lefPath));
    bool ok = rc == ZIP_OK;
    for (size_t at = 0; ok && at < bytes.size();) {
        const size_t block = std::min<size_t>(bytes.size() - at, 1u << 20);
        ok = zipWriteInFileInZip(zip, bytes.data() + at, static_cast<unsigned>(block)) == ZIP_OK;
        at += block;
    }
    if (rc == ZIP_OK)
        ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    ok = ok && hostReplace(temp.c_str(), target.c_str());
    if (!ok) {
        hostRemove(temp.c_str());
        return 0;
    }
    hostRemove(lefPath);
    return 1;
}

int32_t lenexSaveDocument(XmlDocument* document, const char* chosenPath)
{
    if (document == nullptr || chosenPath == nullptr || chosenPath[0] == 0)
        return 0;
    const std::string lef = lenexLefPathFor(chosenPath);
    if (lef.empty())
        return xmlWriteFile(document, 1, chosenPath, nullptr) == 1 ? 1 : 0;
    hostRemove(lef.c_str());
    int32_t ok = xmlWriteFile(document, 1, lef.c_str(), nullptr) == 1 ? 1 : 0;
    ok = ok && lenexZipLef(lef.c_str(), chosenPath);
    hostRemove(lef.c_str());
    return ok;
}

std::string lenexDateToIso(const char* text)
{
    int day = 0, month = 0, year = 0;
    if (text == nullptr || std::sscanf(text, "%d.%d.%d", &day, &month, &year) != 3)
        day = month = year = 0;
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return out;
}

std::string lenexTimeToHhMm(const char* text)
{
    int hours = 0, minutes = 0;
    if (text == nullptr || std::sscanf(text, "%d:%d", &hours, &minutes) != 2)
        hours = minutes = 0;
    char out[32];
    std::snprintf(out, sizeof out, "%02d:%02d", hours, minutes);
    return out;
}

LenexEventDirectory lenexBuildEventDirectory(const XmlDocument* document)
{
    LenexEventDirectory rows;
    for (uint32_t session = xmlFindPath(document, 0, "LENEX/MEETS/MEET/SESSIONS/SESSION");
         session != 0; session = xmlNextElement(document, session)) {
        for (uint32_t event = xmlFindPath(document, session, "EVENTS/EVENT"); event != 0;
             event = xmlNextElement(document, event)) {
            const uint32_t id = xmlFindAttribute(document, event, "eventid");
            if (id == 0)
                continue;
            LenexEventRow row;
            row.eventId = std::atoi(xmlNodeText(document, id));
            const uint32_t number = xmlFindAttribute(document, event, "number");
            row.hasNumber = number != 0;
            if (row.hasNumber)
                row.number = xmlNodeText(document, number);
            rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const LenexEventRow& a, const LenexEventRow& b) {
        return a.eventId < b.eventId;
    });
    return rows;
}

const char* lenexEventNumberOf(const LenexEventDirectory& directory, const char* eventId)
{
    if (eventId == nullptr)
        return "";
    const int32_t id = std::atoi(eventId);
    if (id == 0)
        return "";
    // The directory is sorted by eventId: an entry finds its event without
    // passing the others.
    auto row =
        std::lower_bound(directory.begin(), directory.end(), id,
                         [](const LenexEventRow& r, int32_t wanted) { return r.eventId < wanted; });
    for (; row != directory.end() && row->eventId == id; ++row)
        if (row->hasNumber)
            return row->number.c_str();
    return "";
}

void lenexReportFault(const char* path, LenexFault fault)
{
    const char* file = path != nullptr ? path : "";
    switch (fault) {
    case LenexFault::None: break;
    case LenexFault::Unreadable: msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_23592, file); break;
    case LenexFault::NotLenex: msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_23593, file); break;
    case LenexFault::Damaged: msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_23594, file); break;
    case LenexFault::TooLarge:
        msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_23595, file,
                     static_cast<long>(kLenexMaxReadBytes / (1024 * 1024)),
                     static_cast<long>(kLenexMaxMembers));
        break;
    case LenexFault::TooMany:
        msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_23596, file, static_cast<long>(kLenexMaxElements),
                     static_cast<long>(kLenexMaxAttributes), static_cast<long>(kLenexMaxDepth));
        break;
    case LenexFault::CutOff: msgBoxFormat(MSGF_ERROR, IDS_23591, IDS_23597, file); break;
    }
}

int lenexRunImportCommand(WindowHandle owner, int (*import)(const char* path))
{
    char folder[300] = "";
    pathLastFolder(5, folder, sizeof folder);
    char path[300] = "*.lxf";
    if (appAskOpenFile(owner, FOK_LENEX, path, sizeof path, folder) != 1)
        return 1;
    pathRememberFolder(5, path, 1);
    appWaitCursor(1);
    (void)import(path); // the import shows what it took and what it could not
    appWaitCursor(0);
    return 1;
}
