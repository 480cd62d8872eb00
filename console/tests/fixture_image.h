// Assembles small MZ + NE executables in memory, so that tests of the reader can shape every
// field they care about, and writes them to files.
#pragma once

#include "ne_format.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct FixtureResource {
    uint16_t id; // ne::IntegerId(k) for a numbered resource
    Bytes data;
};

struct FixtureType {
    uint16_t typeId; // ne::IntegerId(type) for a numbered type
    std::vector<FixtureResource> resources;
};

// The new header's place unless a test moves it; the resource table follows the header.
constexpr uint16_t FixtureNewHeaderOffset = 0x80;
constexpr size_t FixtureResourceTableAt = FixtureNewHeaderOffset + ne::NewHeaderSize;

struct FixtureImage {
    uint16_t relocationOffset = ne::NewFormatRelocationTable; // the old header's word
    uint16_t newHeaderOffset = FixtureNewHeaderOffset;
    std::string signature = "NE";
    uint16_t shiftCount = 4;
    std::vector<FixtureType> types;
};

Bytes BuildNeImage(const FixtureImage &image);

// One STRING resource: sixteen counted strings, by position in the block.
Bytes StringBlock(const std::map<int, std::string> &strings);

// An image whose STRING resources define exactly the given string numbers. Its STRING type's
// record follows the icon group type's record and that type's one resource.
FixtureImage StringTableImage(const std::map<int, std::string> &strings);
constexpr size_t FixtureStringTypeAt =
    FixtureResourceTableAt + ne::AlignmentShiftSize + ne::TypeRecordSize + ne::ResourceRecordSize;

void PutWord(Bytes &bytes, size_t position, uint16_t value);
void WriteBytes(const std::filesystem::path &path, const Bytes &bytes);
