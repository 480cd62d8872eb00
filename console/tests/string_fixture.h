// REFRANO.EXE fixtures built by our resource compiler, nerc, from a script written for the test.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Writes the script beside exe and compiles it; false when nerc refuses it.
bool CompileFixture(const std::filesystem::path &exe, const std::string &script);

// A fixture whose string table holds exactly the given entries, Windows-1252 text of
// printable characters, line feeds, tabs and bells.
bool MakeStringFixture(const std::filesystem::path &exe, const std::map<int, std::string> &strings);
