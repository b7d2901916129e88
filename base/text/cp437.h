// Code page 437, the original DOS code page, in which some older dBASE tools
// wrote the texts of their tables: conversion to and from the program's
// code page 1252, as codepage.h converts code page 850.
#pragma once

#include <cstddef>

// In place over n bytes. Characters without a form in the target code page
// become '?' (1252 quotes, dashes and letters with a caron get the close
// forms that cpAnsiToOem gives them).
void cp437ToAnsi(char* text, size_t n);
void cpAnsiTo437(char* text, size_t n);
