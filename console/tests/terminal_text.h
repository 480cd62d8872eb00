// What a terminal shows of the viewer's output: lines, without the colour sequences, counted
// in characters.
#pragma once

#include "process.h"

#include <string>
#include <vector>

std::vector<std::string> SplitLines(const std::string &text);

// The columns a line takes: escape sequences ("\033[...m") take none; in UTF-8 a character is
// one column whatever its length in bytes, otherwise every byte is one.
int CountColumns(const std::string &line, bool utf8);

// A locale to run the program in: one of the system's, or one made for the tests.
struct TestLocale {
    std::string name;
    std::string folder = {}; // LOCPATH; empty for the system's locales
};

// How a terminal in that locale starts a program: LC_ALL set, and no other locale variable to
// contradict it.
Command InLocale(Command command, const TestLocale &locale);

// The language (Spanish unless said) in that character set, made with localedef once for all
// the tests of this user and kept; nullptr when localedef or the character map is missing.
// glibc's Spanish cannot be made in ASCII; its English can.
const TestLocale *MadeLocale(const std::string &charmap, const std::string &language = "es_ES");
