// Fuzzing nerc's icon source reader (pixel maps and .ico files) with the group icon encoder
// and the NE writer. The first byte says which kind of file the rest is named as.
#include "fuzz_file.h"
#include "icon_source.h"
#include "ne_writer.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    std::vector<rc::IconImage> images;
    Diagnostic d;
    std::string name = data[0] & 1 ? "i.ico" : "i.txt";
    if (!rc::ReadIconSource(WriteFuzzFile(name, data + 1, size - 1), images, d)) return 0;
    std::vector<ResourceData> resources = {
        {ne::GroupIconType, {true, 1, ""}, EncodeGroupIcon(images, 1)}};
    uint16_t number = 1;
    for (const rc::IconImage &image : images)
        resources.push_back({ne::IconType, {true, number++, ""}, image.dib});
    WriteNewExecutable({}, resources);
    return 0;
}
