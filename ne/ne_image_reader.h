// Reads an NE image held in memory: the headers that lead to the resource table, the table's
// types and resource records, and the counted strings of a string block. Nothing is allocated
// and every read is checked against the image, so a damaged image gives a code, never a read
// outside it. The console viewer and the layer both read REFRANO.EXE through this.
#pragma once

#include "ne_format.h"

#include <cstddef>
#include <cstdint>
#include <span>

using NeBytes = std::span<const uint8_t>;

// Whether length bytes at at lie inside bytes.
inline bool Holds(NeBytes bytes, size_t at, size_t length) {
    return at <= bytes.size() && bytes.size() - at >= length;
}

// The little-endian word at bytes, for a reader that has checked where it lies.
inline uint16_t LittleEndian16(const uint8_t *bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Little-endian reads that give 0 beyond the end. Inline, as a whole table is read through them.
inline uint16_t ReadU16(NeBytes bytes, size_t at) {
    if (!Holds(bytes, at, 2)) return 0;
    return LittleEndian16(bytes.data() + at);
}

inline uint32_t ReadU32(NeBytes bytes, size_t at) {
    return ReadU16(bytes, at) | static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

// What a look at the image finds.
enum class NeCheck {
    Valid,
    NotNewExecutable, // no new-format header, or one this reader was not made for
    Truncated,        // the image ends before what its headers promise
};

struct NeResourceTable {
    size_t newHeader; // from the image's start
    size_t position;  // from the image's start
    uint8_t shift;    // alignment shift: resource offsets count units of 1 << shift bytes
};

// The DOS header's relocation word says whether a new header follows (the "MZ" signature is
// not required); its low 16 bits of pointer say where; the new header must be there whole and
// begin with "NE"; the resource table's shift count must be readable and at most 15.
NeCheck FindNeResourceTable(NeBytes image, NeResourceTable *table);

struct NeTypeRecord {
    uint16_t typeId; // as stored: ne::IntegerId(type) for a numbered type
    uint16_t count;
    size_t records; // where its first resource record is
};

// The type record at *at, which then moves past the type and its resource records (start at
// the table's position + ne::AlignmentShiftSize). Gives Valid for a type, NotNewExecutable at
// the end of the list of types, Truncated when the record runs past the image.
NeCheck NextNeType(NeBytes image, size_t *at, NeTypeRecord *type);

struct NeResourceRecord {
    uint16_t offset; // in alignment units
    uint16_t length; // in alignment units
    uint16_t id;     // as stored: ne::IntegerId(k), or the offset of a name from the table
};

// Resource record i of the type; false when it runs past the image.
inline bool ReadNeResourceRecord(NeBytes image, const NeTypeRecord &type, uint16_t i,
                                 NeResourceRecord *record) {
    size_t at = type.records + size_t(i) * ne::ResourceRecordSize;
    if (!Holds(image, at, ne::ResourceRecordSize)) return false;
    *record = {ReadU16(image, at + ne::ResourceOffsetField),
               ReadU16(image, at + ne::ResourceLengthField),
               ReadU16(image, at + ne::ResourceIdField)};
    return true;
}

struct NeCountedString {
    const uint8_t *characters;
    size_t length;  // as its length byte says
    size_t present; // of those, the ones inside the block
};

// The counted string at position in a string block (sixteen counted strings); false when a
// length byte before it, or its own, lies past the block.
bool FindBlockString(NeBytes block, unsigned position, NeCountedString *string);
