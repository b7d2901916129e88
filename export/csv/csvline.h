// The line builder of the CSV exports: CCsvLine collects the fields of one
// line with the chosen separator and keeps every value from breaking the
// columns. Used by the start-list, combined-ranking, IPC, record and
// certificate files.
#pragma once

#include <cstdint>

// Separator kinds: 0 custom (the template separator), 1 ';', 2 ',', 4 TAB.
enum : int { CSV_KIND_CUSTOM = 0, CSV_KIND_SEMICOLON = 1, CSV_KIND_COMMA = 2, CSV_KIND_TAB = 4 };

class CCsvLine {
  public:
    // An empty line of capacity 256. The template separator is the character
    // with which the caller writes header texts and multi-part values; the
    // separator written between fields follows from the kind.
    CCsvLine(char templateSeparator, int kind);
    ~CCsvLine();
    CCsvLine(const CCsvLine&) = delete;
    CCsvLine& operator=(const CCsvLine&) = delete;

    void SetKind(int kind);
    void SetCustomSeparator(char c);
    int Kind() const { return kind_; }
    // Kind 0 the template separator, 1 ';', 2 ',', 4 TAB; any other kind
    // keeps the separator as it was.
    char Separator();
    int Capacity() const { return capacity_; }
    int Length() const { return length_; }

    void Clear();
    // The text without the blank that stands for an empty first field; ""
    // when there is no buffer.
    const char* Text() const;

    // Appends one value as one field: trimmed, a trailing template separator
    // dropped, the separator and the template separator inside it made
    // harmless (',' -> '.', ';' -> ',' or '.' when ',' is the separator, TAB
    // and any other -> blank), quotes turned into apostrophes and line breaks
    // into blanks. A null text adds nothing.
    void AddField(const char* text);
    void AddInt(int32_t value);
    // Appends the text unchanged apart from a dropped trailing template
    // separator and the template separators turned into the separator. A null
    // text adds nothing.
    void AddRaw(const char* text);
    // Appends n empty fields; nothing for n below 1.
    void AddSeparators(int n);
    // Room for n more characters and the terminator: the capacity, grown to
    // a multiple of 256 when needed; 0 when the buffer cannot grow.
    int Reserve(int n);

  private:
    char separator_;
    char template_;
    int kind_;
    char* text_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};

// The formatted text through CCsvLine::AddField.
void expCsvLineAddFormat(CCsvLine& line, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
