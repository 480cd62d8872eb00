// Fuzzing nerc's module definition reader with the NE writer that lays out what it read.
#include "fuzz_file.h"
#include "module_definition.h"
#include "ne_writer.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ModuleDefinition module;
    Diagnostic d;
    if (!ParseModuleDefinition(WriteFuzzFile("m.def", data, size), module, d)) return 0;
    WriteNewExecutable(module, {});
    return 0;
}
