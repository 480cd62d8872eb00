// The module definition file: what the linker needs to know about the program module.
#pragma once

#include "diagnostic.h"

#include <cstdint>
#include <string>
#include <vector>

struct ExportedName {
    std::string name;
    uint16_t ordinal = 0;
};

struct ModuleDefinition {
    std::string name = "MODULE";
    std::string description;          // Windows-1252
    uint16_t windowsVersion = 0x030A; // EXETYPE WINDOWS 3.1
    bool protectedModeOnly = false;
    bool multipleData = true; // DATA MULTIPLE: one data segment per instance
    uint16_t heapSize = 0;
    uint16_t stackSize = 8192;
    std::vector<ExportedName> exports;
};

bool ParseModuleDefinition(const std::string &path, ModuleDefinition &out, Diagnostic &d);
