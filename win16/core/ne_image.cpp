// Finds the resources of an NE image from its first bytes, through the one reader of the format.
#include "ne_image.h"

#include "ne_format.h"

#include <algorithm>

namespace {

std::string PascalString(std::span<const uint8_t> bytes, size_t at) {
    if (at >= bytes.size()) return "";
    size_t length = std::min<size_t>(bytes[at], bytes.size() - at - 1);
    return std::string(reinterpret_cast<const char *>(bytes.data() + at + 1), length);
}

} // namespace

// Per type, its records of offset and length (in alignment units) and id; names are counted
// strings at offsets from the table's start. A record past the image ends its type's list.
bool ReadNeResources(std::span<const uint8_t> head, size_t imageSize,
                     std::vector<NeResource> *resources) {
    resources->clear();
    NeResourceTable table;
    if (FindNeResourceTable(head, &table) != NeCheck::Valid) return false;
    size_t at = table.position + ne::AlignmentShiftSize;
    NeTypeRecord type;
    while (NextNeType(head, &at, &type) == NeCheck::Valid) {
        NeResourceRecord record;
        for (uint16_t i = 0; i < type.count && ReadNeResourceRecord(head, type, i, &record); ++i) {
            size_t offset = static_cast<size_t>(record.offset) << table.shift;
            if (offset > imageSize) continue;
            size_t length =
                std::min(static_cast<size_t>(record.length) << table.shift, imageSize - offset);
            NeResource r{
                ne::IsIntegerId(type.typeId) ? ne::IdNumber(type.typeId) : uint16_t{0},
                ne::IsIntegerId(record.id) ? ne::IdNumber(record.id) : uint16_t{0},
                ne::IsIntegerId(record.id) ? "" : PascalString(head, table.position + record.id),
                offset, length};
            resources->push_back(std::move(r));
        }
    }
    return true;
}

// The module name is the resident name table's first entry.
std::string ReadNeModuleName(std::span<const uint8_t> image) {
    NeResourceTable table;
    if (FindNeResourceTable(image, &table) != NeCheck::Valid) return "";
    return PascalString(image,
                        table.newHeader + ReadU16(image, table.newHeader + ne::ResidentNamesField));
}
