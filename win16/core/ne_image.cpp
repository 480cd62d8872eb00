#include "ne_image.h"

#include <algorithm>

namespace {

constexpr uint16_t NumberedFlag = 0x8000;

std::string PascalString(std::span<const uint8_t> bytes, size_t at) {
    if (at >= bytes.size()) return "";
    size_t length = std::min<size_t>(bytes[at], bytes.size() - at - 1);
    return std::string(reinterpret_cast<const char *>(bytes.data() + at + 1), length);
}

} // namespace

uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at) {
    if (at > bytes.size() || bytes.size() - at < 2) return 0;
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at) {
    return ReadU16(bytes, at) | static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

// The table: an alignment shift, then per type its number, a count and that many entries of
// offset and length (in alignment units), flags and id; a type of 0 ends it. Names are
// counted strings at offsets from the table's start.
bool ReadNeResources(std::span<const uint8_t> image, std::vector<NeResource> *resources) {
    resources->clear();
    if (ReadU16(image, 0) != 0x5A4D) return false; // "MZ"
    size_t ne = ReadU32(image, 0x3C);
    if (ReadU16(image, ne) != 0x454E) return false; // "NE"
    size_t table = ne + ReadU16(image, ne + 0x24);
    if (table >= image.size()) return false;
    uint16_t shift = ReadU16(image, table);
    if (shift > 15) return false;
    size_t at = table + 2;
    for (uint16_t type; (type = ReadU16(image, at)) != 0 && at < image.size();) {
        uint16_t count = ReadU16(image, at + 2);
        at += 8;
        for (uint16_t i = 0; i < count && at + 12 <= image.size(); ++i, at += 12) {
            size_t offset = static_cast<size_t>(ReadU16(image, at)) << shift;
            size_t length = static_cast<size_t>(ReadU16(image, at + 2)) << shift;
            uint16_t id = ReadU16(image, at + 6);
            if (offset > image.size()) continue;
            length = std::min(length, image.size() - offset); // the last one's padding may be cut
            NeResource r{type & NumberedFlag ? static_cast<uint16_t>(type & 0x7FFF) : uint16_t{0},
                         id & NumberedFlag ? static_cast<uint16_t>(id & 0x7FFF) : uint16_t{0},
                         id & NumberedFlag ? "" : PascalString(image, table + id),
                         image.subspan(offset, length)};
            resources->push_back(std::move(r));
        }
    }
    return true;
}
