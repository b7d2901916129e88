// Downloaded reference files (see update.h): the markup check, the checks
// of version date and data element, and the installation through a new
// file that replaces the old one only when it is complete.
#include "export/update/update.h"

#include "base/files/files.h"
#include "base/xml/xml.h"
#include "engine/points/refdata.h"

#include <cctype>
#include <cstring>

namespace {

// Decides whether downloaded reference data may replace the installed file, and replaces it.
// MarkupCheck walks the text once with a stack of open elements and collects the names of the
// outermost ones; updateXmlWellFormed wraps it and turns its stopping position into a line number.
// updateCheckRefFile runs that strict pass first, and only then parses the data to read the
// version date and look for the data element. updateInstallFile is separate and checks no content,
// so the caller has to run the check before it.
bool nameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as letters, so UTF-8 names pass without being decoded.
    return std::isalpha(u) || c == '_' || c == ':' || u >= 0x80;
}

bool nameChar(char c)
{
    return nameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// Reads markup strictly; the position of the first fault is kept.
class MarkupCheck {
  public:
    explicit MarkupCheck(const std::string& text) : s_(text) {}

    // True when the whole text was read, at least one element was found and none is left open. On
    // a fault it returns at once and leaves at_ where reading stopped, which Line then uses.
    bool Run(std::vector<std::string>* topLevel)
    {
        std::vector<std::string> open;
        // A UTF-8 byte order mark is stepped over, as it would otherwise count as text outside the
        // elements.
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            at_ = 3;
        bool anyElement = false;
        while (at_ < s_.size()) {
            if (s_[at_] != '<') {
                if (open.empty()) {
                    if (!std::isspace(static_cast<unsigned char>(s_[at_])))
                        return false; // text outside every element
                    ++at_;
                } else if (s_[at_] == '&') {
                    if (!Entity())
                        return false;
                } else {
                    ++at_;
                }
                continue;
            }
            if (Starts("<?")) {
                if (!SkipTo("?>"))
                    return false;
            } else if (Starts("<!--")) {
                if (!SkipTo("-->"))
                    return false;
            } else if (Starts("<![CDATA[")) {
                if (open.empty() || !SkipTo("]]>"))
                    return false;
            } else if (Starts("<!")) {
                return false; // no document type: nothing is expanded
            } else if (Starts("</")) {
                at_ += 2;
                const std::string name = Name();
                SkipBlanks();
                // An end tag has to close the innermost open element: in "<a><b></a>" the stack
                // ends in "b", so "a" is refused.
                if (name.empty() || open.empty() || open.back() != name || !Take('>'))
                    return false;
                open.pop_back();
            } else {
                ++at_;
                const std::string name = Name();
                if (name.empty())
                    return false;
                if (!Attributes())
                    return false;
                // An empty stack means this element lies outermost. Several may follow one
                // another, and each name is collected, repeated ones too.
                if (open.empty() && topLevel != nullptr)
                    topLevel->push_back(name);
                anyElement = true;
                // Attributes has stopped on '>' or '/' without consuming it. An element ending in
                // "/>" has no end tag to wait for and is not pushed.
                if (Take('>'))
                    open.push_back(name);
                else if (!(Take('/') && Take('>')))
                    return false;
            }
        }
        return open.empty() && anyElement;
    }
    int Line() const
    {
        // Lines count from 1: with two line feeds before at_ the answer is 3.
        int line = 1;
        for (size_t i = 0; i < at_ && i < s_.size(); ++i)
            line += s_[i] == '\n';
        return line;
    }

  private:
    bool Starts(const char* text) const { return s_.compare(at_, std::strlen(text), text) == 0; }
    bool SkipTo(const char* end)
    {
        const size_t found = s_.find(end, at_ + 1);
        if (found == std::string::npos) {
            // With no end mark, the position moves to the end of the text, so the last line is
            // reported rather than the one where the construct began.
            at_ = s_.size();
            return false;
        }
        at_ = found + std::strlen(end);
        return true;
    }
    bool Take(char c)
    {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void SkipBlanks()
    {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_])))
            ++at_;
    }
    std::string Name()
    {
        const size_t start = at_;
        if (at_ < s_.size() && nameStart(s_[at_]))
            while (at_ < s_.size() && nameChar(s_[at_]))
                ++at_;
        return s_.substr(start, at_ - start);
    }
    // Expects at_ on the '&'. Moves past the ';' when the reference is accepted, otherwise stays
    // on the '&' so that the fault is reported there.
    bool Entity()
    {
        const size_t end = s_.find(';', at_);
        // At most 11 characters may stand between '&' and ';', which keeps a stray '&' from
        // pairing with a distant semicolon. "&#x10FFFF;" needs 8.
        if (end == std::string::npos || end - at_ > 12)
            return false;
        const std::string name = s_.substr(at_ + 1, end - at_ - 1);
        bool ok = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
        if (!ok && name.size() > 1 && name[0] == '#') {
            ok = true;
            const bool hex = name[1] == 'x';
            for (size_t i = hex ? 2 : 1; i < name.size(); ++i)
                ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(name[i]))
                                : std::isdigit(static_cast<unsigned char>(name[i])));
            // At least one digit is required: "&#x;" gives the name "#x" of length 2, which is not
            // above 2, and fails.
            ok = ok && name.size() > (hex ? 2u : 1u);
        }
        if (ok)
            at_ = end + 1;
        return ok;
    }
    // Reads attributes up to the '>' or '/' that ends the tag and leaves that character for Run. A
    // repeated name, a missing quote or a '<' within a value is a fault.
    bool Attributes()
    {
        std::vector<std::string> seen;
        for (;;) {
            const size_t before = at_;
            SkipBlanks();
            if (at_ >= s_.size())
                return false;
            if (s_[at_] == '>' || s_[at_] == '/')
                return true;
            // Nothing was skipped, so the text runs on directly, as in a="1"b="2".
            if (at_ == before)
                return false; // an attribute needs a blank before it
            const std::string name = Name();
            if (name.empty())
                return false;
            for (const std::string& other : seen)
                if (other == name)
                    return false;
            seen.push_back(name);
            SkipBlanks();
            if (!Take('='))
                return false;
            SkipBlanks();
            if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\''))
                return false;
            const char quote = s_[at_++];
            while (at_ < s_.size() && s_[at_] != quote) {
                if (s_[at_] == '<')
                    return false;
                if (s_[at_] == '&') {
                    if (!Entity())
                        return false;
                } else {
                    ++at_;
                }
            }
            if (!Take(quote))
                return false;
        }
    }

    const std::string& s_;
    size_t at_ = 0;
};

} // namespace

int updateXmlWellFormed(const std::string& data, std::vector<std::string>* topLevel, int* line)
{
    MarkupCheck check(data);
    if (topLevel != nullptr)
        topLevel->clear();
    if (check.Run(topLevel)) {
        if (line != nullptr)
            *line = 0;
        return 1;
    }
    if (line != nullptr)
        *line = check.Line();
    return 0;
}

// The first failing check decides the answer: markup, then date, then data element, then age. The
// date found is handed out before the last three, so the caller can show it even for a refused
// file; for malformed data it stays empty.
int updateCheckRefFile(const char* key, const std::string& data, const char* installedDate,
                       std::string* date, int* line)
{
    if (date != nullptr)
        date->clear();
    if (line != nullptr)
        *line = 0;
    const UpdateRefFile* ref = updateRefFileOf(key);
    std::vector<std::string> top;
    if (ref == nullptr || updateXmlWellFormed(data, &top, line) != 1)
        return UREF_MALFORMED;
    XmlDocument* doc = xmlNewDocument(1);
    std::string found;
    bool hasData = false;
    if (doc != nullptr && xmlParse(doc, nullptr, data.data(), data.size(), 0) == 1) {
        const uint32_t version = xmlFindPath(doc, 0, "version");
        const uint32_t attribute = version ? xmlFindAttribute(doc, version, "date") : 0;
        if (attribute != 0)
            found = xmlNodeText(doc, attribute);
        hasData = xmlFindPath(doc, 0, ref->dataElement) != 0;
    }
    xmlFreeDocument(doc);
    // The element must be outermost in the strict pass and also be found in the parsed tree;
    // either alone is not enough.
    bool topVersion = false;
    bool topData = false;
    for (const std::string& name : top) {
        topVersion = topVersion || name == "version";
        topData = topData || name == ref->dataElement;
    }
    if (date != nullptr)
        *date = found;
    int32_t packed = 0;
    if (!topVersion || refDateParse(found.c_str(), &packed) != 1)
        return UREF_NO_DATE;
    if (!topData || !hasData)
        return UREF_WRONG_ROOT;
    if (!refDateIsNewer(found.c_str(), installedDate ? installedDate : ""))
        return UREF_NOT_NEWER;
    return UREF_OK;
}

int updateInstallFile(const char* path, const std::string& data)
{
    // fileWrite takes a 32-bit signed length, so larger data is refused before the cast could
    // change its size.
    if (path == nullptr || path[0] == 0 || data.size() > 0x7fffffffu)
        return 0;
    // Adding to the full path keeps the working file in the same folder: "a.xml" is written as
    // "a.xml.new".
    const std::string fresh = std::string(path) + ".new";
    const int handle = fileOpenOrCreate(fresh.c_str(), kFileCreate);
    if (handle < 0)
        return 0;
    bool ok = fileWrite(handle, data.data(), static_cast<int32_t>(data.size())) ==
              static_cast<int32_t>(data.size());
    // The call stands before "&& ok" so that flush and close still run after a failed write; the
    // handle is released in every case.
    ok = fileFlush(handle) == 1 && ok;
    ok = fileClose(handle) == 0 && ok;
    if (ok && fileMove(fresh.c_str(), path, nullptr) == 1)
        return 1;
    (void)fileDelete(fresh.c_str()); // the working file only: the old data stays in place
    return 0;
}
