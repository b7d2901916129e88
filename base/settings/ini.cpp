// Ini files: the private-profile reader and writer, and the user's ini file.
// See ini.h.
#include "base/settings/ini.h"

#include "base/text/codepage.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/text/number.h"
#include "base/text/text.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace {

// --- Files ------------------------------------------------------------------

// The whole file; false when it cannot be opened or read.
bool readWhole(const char* path, std::string* bytes)
{
    int file = fileOpenRead(path);
    // A replace that a kill stopped half-way is finished first.
    if (file < 0 && fileRecoverReplace(path) == 1)
        file = fileOpenRead(path);
    if (file < 0)
        return false;
    bytes->clear();
    char chunk[4096];
    int32_t n;
    while ((n = fileRead(file, chunk, sizeof chunk)) > 0)
        bytes->append(chunk, n);
    (void)fileClose(file); // read only
    return n == 0;
}

bool writeWhole(const char* path, const std::string& bytes)
{
    const int file = fileOpenOrCreate(path, kFileCreate);
    if (file < 0)
        return false;
    bool ok = bytes.empty() || fileWrite(file, bytes.data(), static_cast<int32_t>(bytes.size())) ==
                                   static_cast<int32_t>(bytes.size());
    ok = fileFlush(file) && ok;
    ok = fileClose(file) == 0 && ok;
    if (!ok)
        fileDelete(path);
    return ok;
}

// Writes bytes to a new file beside path and puts it in the place of path
// only when it is complete.
bool replaceWhole(const char* path, const std::string& bytes)
{
    const std::string fresh = std::string(path) + ".new";
    if (!writeWhole(fresh.c_str(), bytes))
        return false;
    if (fileMove(fresh.c_str(), path, nullptr))
        return true;
    fileDelete(fresh.c_str());
    return false;
}

bool copyWhole(const char* from, const char* to)
{
    std::string bytes;
    return readWhole(from, &bytes) && writeWhole(to, bytes);
}

bool folderExists(const char* path)
{
    return fileHasAttributes(path, kAttrDirectory) != 0;
}

// --- Encodings --------------------------------------------------------------

enum class Encoding { Ansi, Utf8, Utf16Le, Utf16Be };

void appendUtf8(std::string* out, uint32_t c)
{
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    const auto unit = [&](size_t i) {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(&out, c);
    }
    return out;
}

std::string utf8ToUtf16(std::string_view utf8, bool bigEndian)
{
    std::string out;
    const auto put = [&](uint32_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    // The text came from 1252, so it holds only characters of the basic plane.
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t u = c;
        int more = 0;
        if (c >= 0xE0) {
            u = c & 0x0F;
            more = 2;
        } else if (c >= 0xC0) {
            u = c & 0x1F;
            more = 1;
        }
        ++i;
        for (; more > 0 && i < utf8.size(); --more, ++i)
            u = (u << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        put(u);
    }
    return out;
}

// The encoding of a file's bytes, by its byte-order mark, and the mark's length.
Encoding detect(std::string_view b, size_t* markLength)
{
    if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") {
        *markLength = 3;
        return Encoding::Utf8;
    }
    if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") {
        *markLength = 2;
        return Encoding::Utf16Le;
    }
    if (b.size() >= 2 && b.substr(0, 2) == "\xFE\xFF") {
        *markLength = 2;
        return Encoding::Utf16Be;
    }
    *markLength = 0;
    return Encoding::Ansi;
}

// Bytes of the file's encoding (no mark) as 1252 text.
std::string toAnsi(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return cpUtf8ToAnsi(bytes);
    case Encoding::Utf16Le: return cpUtf8ToAnsi(utf16ToUtf8(bytes, false));
    case Encoding::Utf16Be: return cpUtf8ToAnsi(utf16ToUtf8(bytes, true));
    case Encoding::Ansi: break;
    }
    return std::string(bytes);
}

// 1252 text in the file's encoding (no mark).
std::string fromAnsi(const std::string& text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8: return cpAnsiToUtf8(text);
    case Encoding::Utf16Le: return utf8ToUtf16(cpAnsiToUtf8(text), false);
    case Encoding::Utf16Be: return utf8ToUtf16(cpAnsiToUtf8(text), true);
    case Encoding::Ansi: break;
    }
    return text;
}

// --- Lines ------------------------------------------------------------------

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Names compare with ASCII letters folded, as the system's reader does.
unsigned char fold(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

enum class LineKind { Blank, Section, Key };

struct Line {
    std::string text;     // without its line end, as 1252 text
    std::string end;      // "\r\n", "\n", "\r" or empty for the last line
    std::string raw;      // the line with its end as the file holds it
    bool changed = false; // written from text and end instead of raw
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section or key name (into text)
    std::string_view value; // key value (into text)
    bool hasValue = false;
};

void classify(Line* line)
{
    const std::string_view t = trimmed(line->text);
    line->kind = LineKind::Blank;
    line->hasValue = false;
    if (t.empty())
        return;
    if (t.front() == '[') {
        const size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            line->kind = LineKind::Section;
            line->name = trimmed(t.substr(1, close - 1));
            return;
        }
    }
    line->kind = LineKind::Key;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        line->name = t;
        return;
    }
    line->name = trimmed(t.substr(0, eq));
    line->value = trimmed(t.substr(eq + 1));
    line->hasValue = true;
}

// The lines of a file's bytes behind the byte-order mark. Each keeps its
// bytes as they stand, so that lines a write does not touch go back
// unchanged, also with characters that 1252 lacks.
std::vector<Line> splitLines(std::string_view bytes, Encoding encoding)
{
    const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    const size_t unit = wide ? 2 : 1;
    const auto at = [&](size_t i) -> uint32_t {
        const unsigned char a = static_cast<unsigned char>(bytes[i]);
        if (!wide)
            return a;
        const unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        return encoding == Encoding::Utf16Le ? a | (b << 8) : (a << 8) | b;
    };
    const size_t usable = bytes.size() / unit * unit;
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < usable) {
        size_t end = pos;
        while (end < usable && at(end) != '\r' && at(end) != '\n')
            end += unit;
        Line line;
        line.text = toAnsi(bytes.substr(pos, end - pos), encoding);
        size_t next = end;
        if (end < usable) {
            const bool crlf = at(end) == '\r' && end + unit < usable && at(end + unit) == '\n';
            line.end = crlf ? "\r\n" : (at(end) == '\r' ? "\r" : "\n");
            next = end + (crlf ? 2 : 1) * unit;
        }
        line.raw = std::string(bytes.substr(pos, next - pos));
        pos = next;
        lines.push_back(std::move(line));
    }
    // Half a unit at the end is dropped: kept, it would shift every unit
    // written behind it.
    for (Line& l : lines)
        classify(&l);
    return lines;
}

// The file's lines, with the encoding and the mark they stand behind.
std::vector<Line> fileLines(const std::string& bytes, Encoding* encoding, std::string* mark)
{
    size_t markLength = 0;
    *encoding = detect(bytes, &markLength);
    if (mark != nullptr)
        *mark = bytes.substr(0, markLength);
    return splitLines(std::string_view(bytes).substr(markLength), *encoding);
}

// --- Files read lately ----------------------------------------------------------

// Settings are read far more often than written: each file's lines are kept
// with the write time and size the file had, and a read looks only at those
// while they are unchanged. A file another program writes gets a new time;
// a file the program writes itself is kept as written. A file read within
// the file system's time resolution of its last change (FAT keeps two
// seconds) is not trusted, as a second change could then leave time and
// size equal: it is read again at each use until it is older.
struct KeptFile {
    bool present = false; // false: the file was missing (and nothing to recover)
    bool trusted = false;
    uint64_t writeTime = 0;
    uint64_t size = 0;
    std::string bytes;
    Encoding encoding = Encoding::Ansi;
    std::vector<Line> lines;          // never copied: each line's views point into its own text
    unsigned long long checkedIn = 0; // the hold in which the stamp was asked
};

int g_holds = 0;
unsigned long long g_holdRun = 0; // counts the holds; 0 before the first

// The hold the program is in, or 0 outside one.
unsigned long long currentHold()
{
    return g_holds > 0 ? g_holdRun : 0;
}

constexpr size_t kMaxKeptFiles = 16;

std::map<std::string, KeptFile>& keptFiles()
{
    static std::map<std::string, KeptFile> files;
    return files;
}

KeptFile& keepFile(const std::string& path, std::string bytes, bool present, bool trusted,
                   uint64_t writeTime, uint64_t size)
{
    auto& files = keptFiles();
    if (files.size() >= kMaxKeptFiles && files.count(path) == 0)
        files.clear();
    KeptFile& kept = files[path];
    kept.present = present;
    kept.trusted = trusted;
    kept.writeTime = writeTime;
    kept.size = size;
    kept.bytes = std::move(bytes);
    kept.lines = fileLines(kept.bytes, &kept.encoding, nullptr);
    kept.checkedIn = currentHold();
    return kept;
}

// The kept lines of path, read anew when the file changed; null when the
// file exists but cannot be read. A write always looks (held: false), so
// that it never puts back lines that another program changed.
const KeptFile* keptFile(const char* path, bool held = true)
{
    auto& files = keptFiles();
    const unsigned long long hold = held ? currentHold() : 0;
    if (hold != 0) {
        const auto checked = files.find(path);
        if (checked != files.end() && checked->second.trusted && checked->second.checkedIn == hold)
            return &checked->second;
    }
    uint64_t writeTime = 0, size = 0;
    const bool present = fileWriteStamp(path, &writeTime, &size) == 1;
    const auto it = files.find(path);
    if (it != files.end() && it->second.trusted && it->second.present == present &&
        (!present || (it->second.writeTime == writeTime && it->second.size == size))) {
        it->second.checkedIn = hold;
        return &it->second;
    }

    const uint64_t readAt = fileTimeNow();
    std::string bytes;
    if (!readWhole(path, &bytes)) {
        // Missing, and no stopped replace to finish: kept as missing.
        uint64_t t, n;
        if (fileWriteStamp(path, &t, &n) == 0)
            return &keepFile(path, std::string(), false, true, 0, 0);
        files.erase(path);
        return nullptr;
    }
    // A file that a finished replace just put in place has no stamp yet: the
    // next read takes one.
    const bool trusted = present && fileStampSettled(writeTime, readAt);
    return &keepFile(path, std::move(bytes), true, trusted, writeTime, size);
}

// Where a section's lines are: its header (-1 for the lines before the
// first header) and the index behind its last line. begin < 0 when absent.
struct SectionSpan {
    int header = -1;
    int end = 0;
    bool found = false;
};

SectionSpan findSection(const std::vector<Line>& lines, std::string_view section)
{
    SectionSpan span;
    const int n = static_cast<int>(lines.size());
    int start = -1;
    if (section.empty()) {
        span.found = true;
    } else {
        for (int i = 0; i < n; ++i) {
            if (lines[i].kind == LineKind::Section && sameName(lines[i].name, section)) {
                start = i;
                span.found = true;
                break;
            }
        }
        if (!span.found)
            return span;
    }
    span.header = start;
    span.end = start + 1;
    while (span.end < n && lines[span.end].kind != LineKind::Section)
        ++span.end;
    return span;
}

int findKey(const std::vector<Line>& lines, const SectionSpan& span, std::string_view key)
{
    for (int i = span.header + 1; i < span.end; ++i)
        if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key))
            return i;
    return -1;
}

std::string_view unquoted(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

int copyOut(std::string_view text, char* buffer, int size)
{
    const int n =
        static_cast<int>(text.size() < static_cast<size_t>(size) ? text.size() : size - 1);
    if (n > 0)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return n;
}

bool hasLineBreak(const char* s)
{
    return std::strpbrk(s, "\r\n") != nullptr;
}

// --- The user's ini file ------------------------------------------------------

std::string g_path;
bool g_chosen = false;
int32_t g_switches[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

struct SwitchDef {
    const char* key;
    int32_t maximum;
};
constexpr SwitchDef kSwitches[8] = {{nullptr, 0},         {"Reaction", 1},      {"TVout", 1},
                                    {"TVnv", 1},          {"ProtokollLSV", 20}, {"AkLaufMax", 99},
                                    {"AkLaufBester", 99}, {"DoubleZW", 1}};

std::string joinPath(const std::string& folder, const char* name)
{
    std::string p = folder;
    if (!p.empty() && p.back() != '\\')
        p += '\\';
    return p + name;
}

std::string withoutClosingBackslash(std::string p)
{
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    return p;
}

} // namespace

int iniFileRead(const char* path, const char* section, const char* key, const char* def,
                char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    std::string_view fallback = def ? def : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    const std::string_view wantKey = trimmed(key ? key : "");
    const KeptFile* file =
        path == nullptr || section == nullptr || wantKey.empty() ? nullptr : keptFile(path);
    if (file == nullptr || !file->present)
        return copyOut(fallback, buffer, size);
    const std::vector<Line>& lines = file->lines;
    const SectionSpan span = findSection(lines, trimmed(section));
    const int at = span.found ? findKey(lines, span, wantKey) : -1;
    if (at < 0)
        return copyOut(fallback, buffer, size);
    // A key without '=' has no value: it reads as the default.
    return copyOut(lines[at].hasValue ? unquoted(lines[at].value) : fallback, buffer, size);
}

int iniFileWrite(const char* path, const char* section, const char* key, const char* value)
{
    if (path == nullptr || section == nullptr || key == nullptr || value == nullptr)
        return 0;
    const std::string_view wantSection = trimmed(section);
    const std::string_view wantKey = trimmed(key);
    if (wantSection.empty() || wantKey.empty() || hasLineBreak(section) || hasLineBreak(key) ||
        hasLineBreak(value) || wantSection.find(']') != std::string_view::npos ||
        wantKey.find('=') != std::string_view::npos || wantKey.front() == '[')
        return 0;

    const KeptFile* file = keptFile(path, false);
    if (file == nullptr)
        return 0;
    const std::string bytes = file->bytes;
    Encoding encoding = Encoding::Ansi;
    std::string mark;
    std::vector<Line> lines = fileLines(bytes, &encoding, &mark);
    std::string newline = "\r\n";
    for (const Line& l : lines) {
        if (!l.end.empty()) {
            newline = l.end;
            break;
        }
    }

    const SectionSpan span = findSection(lines, wantSection);
    const int at = span.found ? findKey(lines, span, wantKey) : -1;
    if (at >= 0) {
        lines[at].text = std::string(lines[at].name) + "=" + value;
        lines[at].changed = true;
    } else if (span.found) {
        int after = span.header;
        for (int i = span.header + 1; i < span.end; ++i)
            if (lines[i].kind != LineKind::Blank)
                after = i;
        Line added;
        added.text = std::string(wantKey) + "=" + value;
        added.end = newline;
        added.changed = true;
        if (lines[after].end.empty()) {
            lines[after].end = newline;
            lines[after].raw += fromAnsi(newline, encoding);
        }
        lines.insert(lines.begin() + after + 1, std::move(added));
    } else {
        if (!lines.empty() && lines.back().end.empty()) {
            lines.back().end = newline;
            lines.back().raw += fromAnsi(newline, encoding);
        }
        Line header;
        header.text = "[" + std::string(wantSection) + "]";
        header.end = newline;
        header.changed = true;
        Line added;
        added.text = std::string(wantKey) + "=" + value;
        added.end = newline;
        added.changed = true;
        lines.push_back(std::move(header));
        lines.push_back(std::move(added));
    }

    std::string out = mark;
    for (const Line& l : lines)
        out += l.changed ? fromAnsi(l.text + l.end, encoding) : l.raw;
    if (!replaceWhole(path, out)) {
        keptFiles().erase(path);
        return 0;
    }
    uint64_t writeTime = 0, size = 0;
    const bool present = fileWriteStamp(path, &writeTime, &size) == 1;
    keepFile(path, std::move(out), present, present, writeTime, size);
    return 1;
}

IniLookHold::IniLookHold()
{
    if (g_holds++ == 0)
        ++g_holdRun;
}

IniLookHold::~IniLookHold()
{
    --g_holds;
}

void iniForgetKeptFiles()
{
    keptFiles().clear();
}

std::string iniChoosePath(const IniPlaces& places)
{
    if (!places.vistaOrLater)
        return places.oldStylePath;
    const char* old = places.oldStylePath.c_str();
    for (const std::string* base : {&places.documents, &places.commonData, &places.windowsDrive}) {
        if (base->empty())
            continue;
        std::string chosen = iniPrepareFolder(base->c_str(), "Tavena", "Tavena.ini", old);
        if (!chosen.empty())
            return chosen;
    }
    const size_t slash = places.oldStylePath.rfind('\\');
    if (slash != std::string::npos) {
        const std::string folder = places.oldStylePath.substr(0, slash);
        const std::string name = places.oldStylePath.substr(slash + 1);
        if (iniCanWrite(folder.c_str(), name.c_str()))
            return places.oldStylePath;
    }
    if (!places.temp.empty())
        return iniPrepareFolder(withoutClosingBackslash(places.temp).c_str(), "Tavena",
                                "Tavena.ini", old);
    return std::string();
}

void iniSetPath(const char* path)
{
    g_chosen = path != nullptr;
    g_path = path ? path : "";
}

const char* iniPath()
{
    return g_chosen ? g_path.c_str() : nullptr;
}

void iniRelease()
{
    iniSetPath(nullptr);
    for (int32_t& s : g_switches)
        s = -1;
}

int iniText(int write, const char* section, const char* key, char* buffer, int size)
{
    if (write)
        return g_chosen && buffer ? iniFileWrite(g_path.c_str(), section, key, buffer) : 0;
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    return g_chosen ? iniFileRead(g_path.c_str(), section, key, "", buffer, size) : 0;
}

int32_t iniInt(int write, const char* section, const char* key, int32_t value)
{
    char text[16];
    if (write) {
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        return iniText(1, section, key, text, sizeof text);
    }
    iniText(0, section, key, text, sizeof text);
    return numTextToInt(text);
}

int32_t iniOptionSwitch(int index)
{
    if (index < 1 || index > 7)
        return 0;
    if (g_switches[index] < 0) {
        const int32_t v = iniInt(0, "Base", kSwitches[index].key, 0);
        g_switches[index] = v < 0 || v > kSwitches[index].maximum ? 0 : v;
    }
    return g_switches[index];
}

int iniLayoutLetter()
{
    char text[4];
    iniText(0, "Base", "DLL", text, sizeof text);
    return static_cast<unsigned char>(text[0]);
}

int iniCanWrite(const char* folder, const char* name)
{
    if (folder == nullptr || name == nullptr)
        return 0;
    const std::string probe = joinPath(folder, name) + ".twa";
    fileDelete(probe.c_str());
    const int file = fileOpenOrCreate(probe.c_str(), kFileCreate);
    if (file < 0)
        return 0;
    const bool wrote = fileWrite(file, "x", 1) == 1;
    const bool ok = fileClose(file) == 0 && wrote;
    fileDelete(probe.c_str());
    return ok ? 1 : 0;
}

std::string iniPrepareFolder(const char* base, const char* folder, const char* file,
                             const char* existingIni)
{
    if (file == nullptr || file[0] == 0)
        return std::string();
    const std::string folderPath = joinPath(base ? base : "", folder ? folder : "");
    bool created = false;
    if (!folderExists(folderPath.c_str())) {
        if (!pathMakeDir(folderPath.c_str()))
            return std::string();
        created = true;
    }
    const std::string candidate = folderPath + "\\" + file;
    if (iniCanWrite(folderPath.c_str(), file)) {
        if (!pathExists(candidate.c_str()) && existingIni && pathExists(existingIni) &&
            !sameName(candidate, existingIni))
            copyWhole(existingIni, candidate.c_str());
        return candidate;
    }
    if (created)
        pathRemoveDir(folderPath.c_str());
    return std::string();
}
