// The HTML page writer (see lists/writers/htmlwriter.h).
#include "lists/writers/htmlwriter.h"

#include "base/files/files.h"
#include "base/text/restext.h"
#include "lists/writers/listlines.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kDefaultHomePage = "https://www.tavena.de/";

HtmlColourSource colourSource = nullptr;
std::string homePage = kDefaultHomePage;

uint32_t defaultColour(int kind)
{
    switch (kind) {
    case 1: return 0xF8F8F8;
    case 2: return 0xFFFFA0;
    case 10: return 0x000000;
    case 11: return 0x000080;
    case 20:
    case 21:
    case 22: return 0xC08000;
    default: return 0;
    }
}

void put(int handle, const std::string& s)
{
    // A failed write stays with the handle; htmlEndPage answers it.
    if (!s.empty())
        (void)fileWrite(handle, s.data(), static_cast<int32_t>(s.size()));
}

void putLine(int handle, const std::string& s)
{
    put(handle, s + "\r\n");
}

std::string loaded(int id)
{
    char buffer[1024] = "";
    resLoadString(id, buffer, sizeof buffer);
    return buffer;
}

std::string escaped(const char* text)
{
    return text ? htmlEscape(text, std::strlen(text)) : std::string();
}

struct StyleClass {
    const char* selector;
    int colour;
    int size;
};
constexpr StyleClass kStyles[] = {
    {"p.h0", 11, 10}, {"p.h1", 10, 8}, {"p.n0", 10, 10}, {"p.n1", 10, 12}, {"p.i1", 11, 16},
    {"p.i2", 11, 20}, {"p.f0", 10, 8}, {nullptr, 0, 0},  {"td", 10, 10},   {"body", 10, 12},
};

} // namespace

void htmlSetColourSource(HtmlColourSource source)
{
    colourSource = source;
}

uint32_t htmlPageColour(int kind)
{
    return (colourSource ? colourSource(kind) : defaultColour(kind)) & 0xFFFFFF;
}

void htmlSetHomePage(const char* address)
{
    homePage = address && *address ? address : kDefaultHomePage;
}

void htmlWriterReset()
{
    colourSource = nullptr;
    homePage = kDefaultHomePage;
}

int htmlBeginPage(const char* path, const char* title, int flags)
{
    if (!path || !*path)
        return -1;
    (void)fileDelete(path); // the create below answers for the page
    const int handle = fileOpenOrCreate(path, kFileCreate);
    if (handle < 0)
        return -1;
    // The pages are written in the program's code page: say so, or browsers
    // and checkers guess and garble the umlauts.
    putLine(handle, "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                    "charset=windows-1252\" /><title>" +
                        escaped(title) + " - erstellt durch Tavena</title>");
    putLine(handle, "<meta name=allow-search content=\"YES\" />");
    putLine(handle, "<meta name=revisit-after content=\"0\" />");
    putLine(handle, "<meta name=ROBOTS content=\"index, follow\" />");
    putLine(handle, "<meta name=audience content=\"All\" />");
    putLine(handle, "<meta name=content-language content=\"DE\" />");
    if (flags & HTML_PAGE_SCRIPT) {
        for (const char* line :
             {"<script language=\"JavaScript\">", "<!--", "function GoResult(url,idx)",
              "{document.forms[0].reset();document.forms[0].elements[idx].blur();",
              "if(url!=\"header\"){parent.location.href=url;}return;}", "//-->", "</script>"})
            putLine(handle, line);
    }
    if (flags & HTML_PAGE_STYLE) {
        putLine(handle, "<style type=text/css>");
        const std::string format = loaded(11109);
        for (const StyleClass& style : kStyles) {
            if (!style.selector) {
                putLine(handle, "pre { font-size: 8pt; }");
                continue;
            }
            char line[512];
            std::snprintf(line, sizeof line, format.c_str(), style.selector,
                          static_cast<unsigned long>(htmlPageColour(style.colour)), style.size);
            putLine(handle, line);
        }
        put(handle, "</style>");
    }
    putLine(handle, "</head>");
    if (flags & HTML_PAGE_BODY) {
        char line[512];
        std::snprintf(line, sizeof line, loaded(11107).c_str(),
                      static_cast<unsigned long>(htmlPageColour(1)),
                      static_cast<unsigned long>(htmlPageColour(20)),
                      static_cast<unsigned long>(htmlPageColour(21)),
                      static_cast<unsigned long>(htmlPageColour(22)));
        putLine(handle, line);
    }
    return handle;
}

int htmlEndPage(int handle, int footer)
{
    if (handle < 0)
        return 0;
    if (footer > 0) {
        char line[1024];
        std::snprintf(line, sizeof line, loaded(11106).c_str(),
                      htmlEscape(homePage.data(), homePage.size()).c_str());
        putLine(handle, line);
    }
    putLine(handle, "</body></html>");
    return fileClose(handle) == 0 ? 1 : 0;
}

void htmlWriteParagraph(int handle, const char* className, const char* text, int bold, int italic,
                        int underline)
{
    if (handle < 0)
        return;
    if (text && std::strcmp(text, " ") == 0) {
        put(handle, "&nbsp;");
        return;
    }
    const bool classed = className && *className;
    std::string s;
    if (classed)
        s += "<p class=\"" + escaped(className) + "\">";
    if (bold)
        s += "<b>";
    if (italic)
        s += "<i>";
    if (underline)
        s += "<u>";
    s += escaped(text);
    if (underline)
        s += "</u>";
    if (italic)
        s += "</i>";
    if (bold)
        s += "</b>";
    if (classed)
        s += "</p>";
    put(handle, s);
}

void htmlWriteBreaks(int handle, int n)
{
    if (handle < 0)
        return;
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "<br />";
    put(handle, s);
}

void htmlWriteTableTag(int handle, int columns, int border)
{
    if (handle < 0)
        return;
    if (columns > 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "\r\n<table width=\"100%%\" col=\"%d\" border=\"%d\" cellpadding=\"0\" "
                      "cellspacing=\"0\">",
                      columns, border);
        putLine(handle, line);
    } else {
        putLine(handle, "\r\n</table>\r\n");
    }
}

void htmlWriteFrameset(int handle)
{
    if (handle < 0)
        return;
    putLine(handle, "<frameset rows=\"170,*\">");
    putLine(handle, "<frame src=\"tvqtop.htm\" name=\"tvqTitle\" marginwidth=\"2\" noresize "
                    "scrolling=\"auto\">");
    putLine(handle, "<frame src=\"tvqmain.htm\" name=\"tvqMain\" marginwidth=\"3\" noresize "
                    "scrolling=\"auto\">");
    putLine(handle, "<noframes><body>");
    putLine(handle, loaded(11108));
    putLine(handle, "</body></noframes>");
    putLine(handle, "</frameset>");
    putLine(handle, "</html>");
}
