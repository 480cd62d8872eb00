// The resource table of a 16-bit Windows (NE) image: where each resource of the image lies.
// Every offset is checked against the image's size, so a damaged image gives fewer resources,
// never a read outside it.
#pragma once

#include "ne_image_reader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct NeResource {
    uint16_t type; // RT_ number, or 0 for a named type
    uint16_t id;   // number, or 0 when the resource has a name
    std::string name;
    size_t offset; // from the image's start
    size_t length; // rounded up to the table's alignment unit; the last one's padding may be cut
};

// A resource table the format allows lies in an image's first 128 KB: the new header is at a
// 16-bit offset, and the resident names, which follow the table, at a 16-bit offset from it.
constexpr size_t NeTableReach = 2 * 0x10000;

// Reads the table from head, the image's first bytes (all of them, or at least NeTableReach);
// the image is imageSize bytes in all. What of a table lies past head counts as cut off.
// False when the image has no NE header or resource table that can be read.
bool ReadNeResources(std::span<const uint8_t> head, size_t imageSize,
                     std::vector<NeResource> *resources);
// The image's module name; empty when it has no NE header.
std::string ReadNeModuleName(std::span<const uint8_t> image);
