// A private-profile file with the cases of the reading rules, and the
// questions asked of it with their answers. Shared by the native reader test
// and the Wine test that compares the reader with the system's.
#pragma once

#include <string>

// Code page 1252 bytes.
inline const std::string kIniFixture = "keyBefore=top\r\n"
                                       "[Base]\r\n"
                                       " TVout = 1 \r\n"
                                       "DLL=b\r\n"
                                       "Quoted=\"  spaced  \"\r\n"
                                       "Single='x'\r\n"
                                       "Half=\"open\r\n"
                                       "Inner=a \"b\" c\r\n"
                                       "Empty=\r\n"
                                       "NoEquals\r\n"
                                       "tvout=2\r\n"
                                       ";comment=3\r\n"
                                       "Tabbed\t=\tt\t\r\n"
                                       "Twice=x=y\r\n"
                                       "Quotes=\"\"\r\n"
                                       "One=\"\r\n"
                                       "Two Words = v  w \x1A\r\n"
                                       "\r\n"
                                       "[base]\r\n"
                                       "Second=1\r\n"
                                       "[Gr\xF6\xDF"
                                       "e]\n"
                                       "L\xE4nge=50\n"
                                       "  [ Spaced ]  \r\n"
                                       "In=spaced section\r\n"
                                       "[Broken\r\n"
                                       "After=broken\r\n"
                                       "[Other]\rKey=cr\rLast=no line end";

struct IniQuestion {
    const char* section;
    const char* key;
    const char* def;
    const char* answer;
};

inline const IniQuestion kIniQuestions[] = {
    {"Base", "TVout", "d", "1"},
    {"BASE", "tvOUT", "d", "1"},     // case-blind, first key wins
    {" Base ", " TVout ", "d", "1"}, // asked names are trimmed
    {"Base", "Quoted", "d", "  spaced  "},
    {"Base", "Single", "d", "x"},
    {"Base", "Half", "d", "\"open"},
    {"Base", "Inner", "d", "a \"b\" c"},
    {"Base", "Empty", "d", ""},
    {"Base", "NoEquals", "d", "d"}, // a key without '=' has no value
    {"Base", ";comment", "d", "3"},
    {"Base", "Tabbed", "d", "t"},
    {"Base", "Twice", "d", "x=y"},
    {"Base", "Quotes", "d", ""},
    {"Base", "One", "d", "\""},
    {"Base", "two words", "d", "v  w"},
    {"Base", "Second", "d", "d"}, // only the first [Base] counts
    {"", "keyBefore", "d", "top"},
    {"gr\xf6\xdf"
     "e",
     "L\xE4NGE", "d", "50"},
    {"Gr\xD6\xDF"
     "e",
     "L\xE4nge", "d", "d"}, // only ASCII letters fold
    {" Spaced ", "In", "d", "spaced section"},
    {"Spaced", "In", "d", "spaced section"},
    {"Broken", "After", "d", "d"},
    {"Base", "After", "d", "d"},
    {"Other", "Key", "d", "cr"},
    {"Other", "Last", "d", "no line end"},
    {"Missing", "x", "def  ", "def"}, // trailing blanks of the default go
    {"Base", "Missing", nullptr, ""},
    {"Base", "", "d", "d"},
};
