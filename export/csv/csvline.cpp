// CCsvLine: the fields of one CSV line in a growing buffer.
#include "export/csv/csvline.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The buffer starts at this size and grows in multiples of it.
constexpr int kCsvBlock = 256;

bool isBlank(char c)
{
    // The unsigned comparison covers control characters, TAB and line breaks as well as the space,
    // and keeps letters above 127 from being trimmed as negative values.
    return static_cast<unsigned char>(c) < '!';
}

// The stand-in of a separator inside a value: ',' a full stop, ';' a comma
// (a full stop when the comma is the separator), anything else a blank. The
// template separator is replaced as well, so that a value keeps its column
// whichever separator the file is written with.
char harmless(char c, char separator)
{
    if (c == ';')
        return separator == ',' ? '.' : ',';
    return c == ',' ? '.' : ' ';
}

} // namespace

// separator_ starts as the template separator, so an unknown kind has a defined one. If the
// allocation fails, capacity_ stays 0 and the next Reserve tries again.
CCsvLine::CCsvLine(char templateSeparator, int kind)
    : separator_(templateSeparator), template_(templateSeparator), kind_(kind)
{
    text_ = static_cast<char*>(std::malloc(kCsvBlock));
    if (text_) {
        capacity_ = kCsvBlock;
        text_[0] = '\0';
    }
    Separator();
}

CCsvLine::~CCsvLine()
{
    std::free(text_);
}

void CCsvLine::SetKind(int kind)
{
    kind_ = kind;
    Separator();
}

void CCsvLine::SetCustomSeparator(char c)
{
    template_ = c;
    Separator();
}

// Worked out afresh by each method that adds text, so a changed kind affects only what is added
// afterwards.
char CCsvLine::Separator()
{
    switch (kind_) {
    case CSV_KIND_CUSTOM: separator_ = template_; break;
    case CSV_KIND_SEMICOLON: separator_ = ';'; break;
    case CSV_KIND_COMMA: separator_ = ','; break;
    case CSV_KIND_TAB: separator_ = '\t'; break;
    default: break;
    }
    return separator_;
}

void CCsvLine::Clear()
{
    length_ = 0;
    if (text_)
        text_[0] = '\0';
}

const char* CCsvLine::Text() const
{
    if (!text_)
        return "";
    // The pointer leads into the buffer and may become invalid with the next addition, which can
    // move the buffer.
    return length_ > 0 && text_[0] == ' ' ? text_ + 1 : text_;
}

int CCsvLine::Reserve(int n)
{
    if (n < 0)
        n = 0;
    if (text_ && length_ + n + 1 < capacity_)
        return capacity_;
    // Rounds up to whole blocks: length 250 and n 10 need 261 characters, so 512 are allocated.
    // Length 245 and n 10 need exactly 256, which still fits, and the next test returns without
    // growing.
    const int wanted = (length_ + n + 1 + kCsvBlock - 1) / kCsvBlock * kCsvBlock;
    if (text_ && wanted <= capacity_)
        return capacity_;
    char* grown = static_cast<char*>(std::realloc(text_, static_cast<size_t>(wanted)));
    if (!grown) {
        // The old block stays valid after a failed realloc, so text_ is kept for Text and the
        // destructor.
        capacity_ = 0;
        return 0;
    }
    if (!text_)
        grown[0] = '\0';
    text_ = grown;
    capacity_ = wanted;
    return capacity_;
}

void CCsvLine::AddField(const char* text)
{
    if (!text)
        return;
    std::string value(text);
    size_t first = 0;
    while (first < value.size() && isBlank(value[first]))
        ++first;
    size_t last = value.size();
    while (last > first && isBlank(value[last - 1]))
        --last;
    value = value.substr(first, last - first);
    // Trimming comes first so that "Meier; " also loses its separator when the template is ';'.
    if (!value.empty() && value.back() == template_)
        value.pop_back();
    const char sep = Separator();
    for (char& c : value) {
        if (c == sep || c == template_)
            c = harmless(c, sep);
        else if (c == '"')
            c = '\'';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    // The extra character is for the separator or for the blank of an empty first field. If there
    // is no room, the whole field is left out.
    if (Reserve(static_cast<int>(value.size()) + 1) == 0)
        return;
    if (length_ > 0)
        text_[length_++] = sep;
    else if (value.empty())
        text_[length_++] = ' '; // an empty first field keeps its column
    std::memcpy(text_ + length_, value.data(), value.size());
    length_ += static_cast<int>(value.size());
    text_[length_] = '\0';
}

void CCsvLine::AddInt(int32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
    AddField(buffer);
}

void CCsvLine::AddRaw(const char* text)
{
    if (!text)
        return;
    const int n = static_cast<int>(std::strlen(text));
    if (Reserve(n + 1) == 0)
        return;
    const char sep = Separator();
    // Unlike AddField, an empty text on an empty line leaves no placeholder, so no column is kept.
    if (length_ > 0)
        text_[length_++] = sep;
    const int start = length_;
    std::memcpy(text_ + length_, text, static_cast<size_t>(n));
    length_ += n;
    if (n > 0 && text_[length_ - 1] == template_)
        --length_;
    // Only the text just added is scanned: "A;B" with template ';' and kind TAB becomes two
    // TAB-separated fields.
    if (sep != template_)
        for (int i = start; i < length_; ++i)
            if (text_[i] == template_)
                text_[i] = sep;
    text_[length_] = '\0';
}

void CCsvLine::AddSeparators(int n)
{
    if (n <= 0 || Reserve(n) == 0)
        return;
    const char sep = Separator();
    // The blank counts as the first of the n fields. Four on an empty line give a blank and three
    // separators, and the next AddField adds the fourth separator, landing in the fifth column.
    if (length_ == 0) {
        text_[length_++] = ' ';
        --n;
    }
    for (; n > 0; --n)
        text_[length_++] = sep;
    text_[length_] = '\0';
}

void expCsvLineAddFormat(CCsvLine& line, const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    // Longer results are cut to 1023 characters. The text becomes a single field, whatever
    // separators it contains.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    line.AddField(buffer);
}
