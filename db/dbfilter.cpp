// Filter expressions with checked values. See db/dbfilter.h.
#include "db/dbfilter.h"

#include "base/text/text.h"

#include <cstring>

namespace {

constexpr size_t kMaxValue = 254;
constexpr size_t kMaxExpression = 1023;

} // namespace

bool dbFilterValueOk(const char* value)
{
    if (value == nullptr || std::strlen(value) > kMaxValue)
        return false;
    for (const char* p = value; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127 || c == '\'' || c == '"')
            return false;
    }
    return true;
}

CDbFilter& CDbFilter::raw(const char* text)
{
    if (text != nullptr)
        text_ += text;
    ok_ = ok_ && text != nullptr && text_.size() <= kMaxExpression;
    return *this;
}

CDbFilter& CDbFilter::number(int64_t value)
{
    return raw(std::to_string(value).c_str());
}

CDbFilter& CDbFilter::text(const char* value)
{
    if (!dbFilterValueOk(value)) {
        ok_ = false;
        return *this;
    }
    return raw("'").raw(value).raw("'");
}

CDbFilter& CDbFilter::letter(char value)
{
    const char s[2] = {value, 0};
    if (value == 0)
        ok_ = false;
    return text(s);
}

CDbFilter& CDbFilter::exactText(const char* field, const char* value)
{
    if (field == nullptr || !dbFilterValueOk(value)) {
        ok_ = false;
        return *this;
    }
    const std::string key = strBlankTrimmed(value);
    const std::string v = key + "#";
    const std::string trimmedField = std::string("ALLTRIM(") + field + ")+'#'";
    // First the keys that begin with the value, or with a blank: a bound of
    // the field itself, which lets the engine find the records through a
    // tag on it; the whole comparison decides.
    raw("(").raw(field).raw("=").text(key.c_str()).raw(" .OR. ").raw(field).raw("=' ') .AND. ");
    return raw(trimmedField.c_str())
        .raw("=")
        .text(v.c_str())
        .raw(" .AND. ")
        .text(v.c_str())
        .raw("=")
        .raw(trimmedField.c_str());
}
