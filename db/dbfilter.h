// Filter expressions with values in them, for dbSetQuery (db/dbfield.h).
// Values from the data (event keys, stroke and gender letters, names) never
// reach an expression unchecked: CDbFilter puts numbers in as digits and
// texts between quotes only when they hold no quote and no control
// character; a refused value leaves the whole filter unusable, so that a
// caller cannot run a filter other than the one it meant.
//
// dBASE "=" compares texts only to the length of the right operand, so
// "MelWk='1'" also matches the key "12". exactText builds the comparison of
// a whole key instead.
#pragma once

#include <cstdint>
#include <string>

// Whether a text can stand between quotes in a filter.
bool dbFilterValueOk(const char* value);

class CDbFilter {
  public:
    // Expression text that holds no values: field names, operators, ".AND.",
    // as the caller writes them in the code.
    CDbFilter& raw(const char* text);
    CDbFilter& number(int64_t value);
    // 'value'; refused when dbFilterValueOk says no.
    CDbFilter& text(const char* value);
    // 'c'; refused for a quote or a control character.
    CDbFilter& letter(char value);
    // A term that holds when the text field, without leading and trailing
    // blanks, is exactly value without them:
    //   (field='value' .OR. field=' ') .AND.
    //   ALLTRIM(field)+'#'='value#' .AND. 'value#'=ALLTRIM(field)+'#'
    // (each side long enough for the other, so that neither key can be a
    // mere beginning of the other; the first part lets a tag on the field
    // find the records). Refused as text() refuses.
    CDbFilter& exactText(const char* field, const char* value);

    // Every value was accepted (and the expression fits 1023 characters).
    bool ok() const { return ok_; }
    // The expression; empty when a value was refused.
    const char* expression() const { return ok_ ? text_.c_str() : ""; }

  private:
    std::string text_;
    bool ok_ = true;
};
