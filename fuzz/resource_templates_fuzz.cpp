// Fuzzing the layer's readers of resource bytes: the first byte picks the menu template, the
// dialog template, the icon image or the group icon reader, the rest is the resource.
#include "icon_image.h"
#include "resource_templates.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::span<const uint8_t> bytes(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        ParseMenuTemplate(bytes);
        break;
    case 1:
        ParseDialogTemplate(bytes);
        break;
    case 2:
        DecodeIconImage(bytes);
        break;
    default:
        ChooseGroupIconImage(bytes, data[0] >> 2, data[0] >> 2);
        break;
    }
    return 0;
}
