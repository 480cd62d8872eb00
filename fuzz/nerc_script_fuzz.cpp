// Fuzzing nerc's resource script reader with the encoders and the NE writer behind it.
#include "fuzz_file.h"
#include "ne_writer.h"
#include "rc_script.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    rc::ResourceScript script;
    Diagnostic d;
    if (!rc::ParseResourceScript(WriteFuzzFile("t.rc", data, size), script, d)) return 0;
    std::vector<ResourceData> resources = EncodeStringBlocks(script.strings);
    for (const rc::Menu &m : script.menus)
        resources.push_back({ne::MenuType, m.name, EncodeMenu(m)});
    for (const rc::Dialog &g : script.dialogs)
        resources.push_back({ne::DialogType, g.name, EncodeDialog(g)});
    WriteNewExecutable({}, resources);
    return 0;
}
