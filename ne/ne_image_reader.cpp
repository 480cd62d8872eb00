// The NE image reader: headers, resource table and string blocks, over bytes in memory.
#include "ne_image_reader.h"

#include "ne_format.h"

#include <algorithm>

NeCheck FindNeResourceTable(NeBytes image, NeResourceTable *table) {
    // Too short for the word is no executable; taken as signed, 0x8000 and up is below 64.
    if (!Holds(image, ne::DosRelocationTableField, 2) ||
        int16_t(ReadU16(image, ne::DosRelocationTableField)) <
            int16_t(ne::NewFormatRelocationTable)) {
        return NeCheck::NotNewExecutable;
    }
    if (!Holds(image, ne::NewHeaderOffsetField, 2)) return NeCheck::Truncated;
    size_t header = ReadU16(image, ne::NewHeaderOffsetField);
    if (!Holds(image, header, ne::NewHeaderSize)) return NeCheck::Truncated;
    if (ReadU16(image, header) != ne::NewSignature) return NeCheck::NotNewExecutable;

    size_t position = header + ReadU16(image, header + ne::ResourceTableField);
    if (!Holds(image, position, ne::AlignmentShiftSize)) return NeCheck::Truncated;
    // A larger unit is no file this reader was made for.
    uint8_t shift = uint8_t(ReadU16(image, position));
    if (shift > ne::MaxAlignmentShift) return NeCheck::NotNewExecutable;
    *table = {header, position, shift};
    return NeCheck::Valid;
}

NeCheck NextNeType(NeBytes image, size_t *at, NeTypeRecord *type) {
    if (!Holds(image, *at, 2)) return NeCheck::Truncated;
    uint16_t id = ReadU16(image, *at + ne::TypeIdField);
    if (id == 0) return NeCheck::NotNewExecutable;
    if (!Holds(image, *at, ne::TypeRecordSize)) return NeCheck::Truncated;
    uint16_t count = ReadU16(image, *at + ne::TypeCountField);
    *type = {id, count, *at + ne::TypeRecordSize};
    *at = type->records + size_t(count) * ne::ResourceRecordSize;
    return NeCheck::Valid;
}

bool FindBlockString(NeBytes block, unsigned position, NeCountedString *string) {
    size_t at = 0;
    for (unsigned i = 0; i < position; i++) {
        if (at >= block.size()) return false;
        at += 1 + size_t(block[at]);
    }
    if (at >= block.size()) return false;
    size_t length = block[at];
    *string = {block.data() + at + 1, length, std::min(length, block.size() - at - 1)};
    return true;
}
