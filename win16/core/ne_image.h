// The resource table of a 16-bit Windows (NE) executable held in memory: where each resource
// of the image lies. Every offset is checked against the image, so a damaged image gives
// fewer resources, never a read outside it.
#pragma once

#include "ne_image_reader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct NeResource {
    uint16_t type; // RT_ number, or 0 for a named type
    uint16_t id;   // number, or 0 when the resource has a name
    std::string name;
    std::span<const uint8_t> data; // rounded up to the table's alignment unit
};

// False when the image has no NE header or resource table that can be read.
bool ReadNeResources(std::span<const uint8_t> image, std::vector<NeResource> *resources);
// The image's module name; empty when it has no NE header.
std::string ReadNeModuleName(std::span<const uint8_t> image);
