// The RTF document writer (see lists/writers/rtfwriter.h).
#include "lists/writers/rtfwriter.h"

#include "base/files/files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// rtfWriteText writes its collected output whenever more than this many
// bytes are collected, followed by CR LF, so no source line grows long.
constexpr size_t kRtfFlushAt = 240;

void put(int file, const std::string& s)
{
    // A failed write stays with the handle; rtfEndDocument answers it.
    if (file >= 0 && !s.empty())
        (void)fileWrite(file, s.data(), static_cast<int32_t>(s.size()));
}

void putLines(int file, std::initializer_list<const char*> lines)
{
    std::string s;
    for (const char* line : lines) {
        s += line;
        s += "\r\n";
    }
    put(file, s);
}

std::string formatted(const char* format, int a, int b = 0)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The text with RTF escapes, collected and broken into source lines. The
// text is code page 1252 already (the table layer converts what it reads),
// so every byte stands for its own letter.
std::string escapedText(const char* text)
{
    std::string out;
    std::string buffer;
    const size_t n = text ? std::strlen(text) : 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            buffer += "\\tab ";
        } else if (c == 0x0C) {
            // form feeds are dropped
        } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
            buffer += "\\line\r\n";
            ++i;
        } else if (c == '\\' || c == '{' || c == '}') {
            buffer += '\\';
            buffer += static_cast<char>(c);
        } else if (c >= 0x80) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\'%02x", c);
            buffer += hex;
        } else {
            buffer += static_cast<char>(c);
        }
        if (buffer.size() > kRtfFlushAt) {
            out += buffer;
            out += "\r\n";
            buffer.clear();
        }
    }
    return out + buffer;
}

void writeHeader(int file, const char* header, const char* footer)
{
    putLines(file, {"{\\rtf1\\ansi", "\\deff1", "\\deflang1033", "{\\colortbl;",
                    "\\red0\\green0\\blue0;", "\\red255\\green255\\blue255;", "}", "{\\fonttbl",
                    "{\\f0\\fmodern\\fcharset0\\fprq1 Courier New;}",
                    "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}",
                    "{\\f2\\froman\\fcharset0\\fprq2 Times New Roman;}", "}"});
    std::string s = "{\\stylesheet\r\n";
    s += formatted("{\\s0\\f1\\sl%d\\fs%d \\snext0 Normal;}\r\n", kRtfLineSpacing, kRtfNormalSize);
    s += formatted("{\\s1\\f0\\fs%d \\snext1 Normal Fixed;}\r\n", kRtfFixedSize);
    s += formatted("{\\s2\\sb0\\sa0 \\b\\ul\\f1\\fs%d \\snext0 heading 1;}\r\n", kRtfHeadingSize);
    s += formatted("{\\s3\\sb120\\sa80\\keepn\\brdrb\\brdrs\\brdrw15\\brsp20 \\b\\f1\\fs%d "
                   "\\snext0 heading 2;}\r\n",
                   kRtfHeadingSize);
    s += formatted("{\\s4\\sb160\\sa160 \\b\\f1\\fs%d \\snext0 heading 3;}\r\n", kRtfHeadingSize);
    s += formatted("{\\s5\\tqr\\tldot\\tx9638 \\b\\f1\\fs%d \\snext0 toc 1;}\r\n", kRtfNormalSize);
    s += formatted("{\\s6\\li300\\tqr\\tldot\\tx9638 \\f1\\fs%d \\snext0 toc 2;}\r\n",
                   kRtfNormalSize);
    s += formatted("{\\s7\\li600\\tqr\\tldot\\tx9638 \\f1\\fs%d \\snext0 toc 3;}\r\n",
                   kRtfNormalSize);
    s += "}";
    put(file, s);
    putLines(file, {"{\\info", "{\\creatim\\yr2000\\mo7\\dy25\\hr2\\min02}",
                    "{\\printim\\yr2000\\mo7\\dy25\\hr2\\min02}", "{\\version2}", "{\\edmins0}",
                    "{\\nofpages0}", "{\\nofwords0}", "{\\nofchars0}", "{\\vern49205}", "}"});
    putLines(file, {"\\paperw11907", "\\paperh16840", "\\psz9", "\\margl1418", "\\margr851",
                    "\\margt964", "\\margb851", "\\widowctrl", "\\ftnbj", "\\aenddoc",
                    "\\hyphhotz425", "\\hyphcaps0", "\\fet0", "\\sectd", "\\linex0", "\\headery567",
                    "\\footery567", "\\colsx567", "\\endnhere"});
    if (header && *header) {
        putLines(file, {"{\\header \\pard\\plain "
                        "\\s0\\f1\\fs20\\tqr\\tx9638\\brdrb\\brdrs\\brdrw15\\brsp20 "});
        put(file, escapedText(header) + "\\tab \\par}\r\n");
    }
    if (footer && *footer) {
        putLines(file, {"{\\footer \\pard\\plain "
                        "\\s0\\f1\\fs20\\tqr\\tx9638\\brdrt\\brdrs\\brdrw15\\brsp20 "});
        put(file, escapedText(footer) +
                      "\\tab - {\\field{\\*\\fldinst  PAGE  \\\\* MERGEFORMAT }{\\fldrslt 1}} "
                      "-\\par }\r\n");
    }
    putLines(file, {"\\pard", "\\plain \\s0"});
}

} // namespace

int rtfBeginDocument(const char* path, const char* header, const char* footer)
{
    if (!path || !*path)
        return -1;
    const int file = fileOpenOrCreate(path, kFileCreate);
    if (file < 0)
        return -1;
    writeHeader(file, header, footer);
    return file;
}

void rtfWriteControl(int file, int code)
{
    switch (code) {
    case RTF_NEWLINE: put(file, "\r\n"); break;
    case RTF_PAR: put(file, "\\par "); break;
    case RTF_PAGE: put(file, "\\page\r\n"); break;
    case RTF_GROUP: put(file, "\r\n{"); break;
    case RTF_GROUP_END: put(file, "}"); break;
    case RTF_WHITE_BAR:
        put(file, formatted("\\keepn\\fs8\\par \\fs%d\\cf2\\ql\r\n", kRtfHeadingSize));
        break;
    case RTF_BLACK_BAR:
        put(file, formatted("\\cf1\\fs8\\par \\pard\\plain \\fs%d\r\n", kRtfNormalSize));
        break;
    case RTF_HEADING1: put(file, "\\pard\\plain \\s2\\b\\ul {"); break;
    case RTF_HEADING2:
        put(file, formatted("\r\n\\s3\\fs%d\\sb120\\sa80\\keepn\\brdrb\\brdrs\\brdrw15\\brsp20\\b ",
                            kRtfHeadingSize));
        break;
    case RTF_BODY:
        put(file, "\\pard\\plain\r\n" + formatted("\\s0\\sa0\\sb0\\sl%d\\fs%d\\qj\r\n",
                                                  kRtfLineSpacing, kRtfNormalSize));
        break;
    case RTF_BOLD: put(file, "\\b "); break;
    case RTF_UNDERLINE: put(file, "\\ul "); break;
    case RTF_PLAIN: put(file, "\\pard\\plain \\s0 "); break;
    case RTF_STYLE2: put(file, "\\pard\\plain \\s2\\ul\\b "); break;
    case RTF_STYLE3: put(file, "\\pard\\plain \\s3\\b\\sb120\\sa80 "); break;
    case RTF_STYLE4: put(file, "\\pard\\plain \\s4\\ul "); break;
    default: break;
    }
}

void rtfWriteText(int file, const char* text)
{
    put(file, escapedText(text));
}

void rtfWriteRaw(int file, const char* source)
{
    if (source)
        put(file, source);
}

void rtfWriteFootnote(int file, const char* text, const char* note)
{
    if (!note || !*note)
        return;
    rtfWriteText(file, text);
    put(file, "{\\footnote ");
    rtfWriteText(file, note);
    put(file, "}");
}

int rtfEndDocument(int file)
{
    if (file < 0)
        return 0;
    put(file, "}\r\n");
    return fileClose(file) == 0 ? 1 : 0;
}
