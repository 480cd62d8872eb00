// Fuzzing the layer's NE image: its resource table, and through it the string-table, menu,
// dialog and icon readers, as a program loading its resources reaches them.
#include "core_state.h"
#include "instance.h"
#include "ne_format.h"
#include "program_image.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::span<const uint8_t> image(data, size);
    ReadNeModuleName(image);
    HINSTANCE instance = Win16LoadInstance(image);
    if (!instance) return 0;
    for (const NeResource &r : Core().instances[instance].resources) {
        LPCSTR name = r.id ? MAKEINTRESOURCE(r.id) : r.name.c_str();
        if (r.type == ne::MenuType) LoadMenuTemplate(instance, name);
        if (r.type == ne::DialogType) LoadDialogTemplate(instance, name);
        if (r.type == ne::GroupIconType) DestroyIcon(LoadIcon(instance, name));
        if (r.type == ne::StringType && r.id != 0)
            for (UINT k = 0; k < ne::StringsPerBlock; ++k) {
                char buffer[300];
                LoadString(instance, (r.id - 1u) * ne::StringsPerBlock + k, buffer, sizeof buffer);
            }
    }
    Core().instances.erase(instance);
    return 0;
}

// The harness is a program on the layer with no image of its own.
std::span<const uint8_t> Win16EmbeddedImage() {
    return {};
}
