#include "ne_writer.h"

#include "byte_writer.h"

#include <algorithm>
#include <map>

namespace {

constexpr size_t NewHeaderOffset = 0x80;
constexpr size_t NewHeaderSize = 0x40;
constexpr uint16_t ResourceFlags = 0x1030; // moveable, pure, discardable

// DOS sees a program that prints one line and ends with status 1.
std::string DosStub() {
    const std::string message = "Este programa necesita Microsoft Windows.\r\n$";
    ByteWriter code;
    code.Bytes("\x0E\x1F");                             // push cs; pop ds
    code.Bytes("\xBA\x0E\x00");                         // mov dx, offset message
    code.Bytes("\xB4\x09\xCD\x21");                     // mov ah, 9; int 21h
    code.Bytes(std::string("\xB8\x01\x4C\xCD\x21", 5)); // mov ax, 4C01h; int 21h
    code.Bytes(message);

    ByteWriter w;
    w.Bytes("MZ");
    w.U16(NewHeaderOffset % 512); // bytes in the last page
    w.U16(1);                     // pages
    w.U16(0);                     // relocations
    w.U16(4);                     // header paragraphs
    w.U16(0x10);                  // minimum extra paragraphs, for the stack
    w.U16(0xFFFF);
    w.U16(0);     // ss
    w.U16(0x100); // sp
    w.U16(0);     // checksum
    w.U16(0);     // ip
    w.U16(0);     // cs
    w.U16(0x40);  // relocation table offset: 0x40 marks a new-format executable
    w.U16(0);
    w.PadTo(0x3C);
    w.U32(NewHeaderOffset);
    w.Bytes(code.bytes);
    w.PadTo(NewHeaderOffset);
    return w.bytes;
}

// The code segment: the entry point ends at once, every export returns 0. The program's real
// code lives in the native build; this file carries its module data and resources.
const std::string CodeSegment("\xB8\x00\x4C\xCD\x21\x33\xC0\xCB", 8);
constexpr uint16_t ExportStubOffset = 5;
constexpr uint16_t DataSegmentSize = 16;

std::string ResidentNames(const ModuleDefinition &m) {
    ByteWriter w;
    w.Pstring(m.name);
    w.U16(0);
    w.U8(0);
    return w.bytes;
}

std::string NonResidentNames(const ModuleDefinition &m) {
    ByteWriter w;
    w.Pstring(m.description);
    w.U16(0);
    for (const auto &e : m.exports) {
        w.Pstring(e.name);
        w.U16(e.ordinal);
    }
    w.U8(0);
    return w.bytes;
}

// Bundles of fixed entries in segment 1, with empty bundles over gaps between ordinals.
std::string EntryTable(const ModuleDefinition &m) {
    std::vector<uint16_t> ordinals;
    for (const auto &e : m.exports)
        ordinals.push_back(e.ordinal);
    std::sort(ordinals.begin(), ordinals.end());
    ByteWriter w;
    unsigned next = 1;
    for (size_t i = 0; i < ordinals.size();) {
        while (ordinals[i] > next) {
            unsigned gap = std::min(255u, ordinals[i] - next);
            w.U8(gap);
            w.U8(0);
            next += gap;
        }
        size_t run = 1;
        while (i + run < ordinals.size() && run < 255 && ordinals[i + run] == next + run)
            ++run;
        w.U8(static_cast<unsigned>(run));
        w.U8(1);
        for (size_t k = 0; k < run; ++k) {
            w.U8(1); // exported
            w.U16(ExportStubOffset);
        }
        i += run;
        next += static_cast<unsigned>(run);
    }
    w.U8(0);
    return w.bytes;
}

size_t Units(size_t bytes, unsigned shift) {
    return (bytes + (1u << shift) - 1) >> shift;
}

// Where each piece of data goes, in alignment units, once the tables before it are known.
struct Placement {
    unsigned shift = 0; // the smallest unit that addresses the whole file keeps sizes exact
    size_t codeAt = 0, dataAt = 0;
    std::vector<size_t> resourceAt;
    size_t end = 0;
};

bool Place(size_t start, const std::vector<ResourceData> &resources, Placement &p) {
    size_t at = Units(start, p.shift);
    p.codeAt = at;
    at += Units(CodeSegment.size(), p.shift);
    p.dataAt = at;
    at += Units(DataSegmentSize, p.shift);
    p.resourceAt.clear();
    for (const auto &r : resources) {
        p.resourceAt.push_back(at);
        if (Units(r.bytes.size(), p.shift) > 0xFFFF) return false;
        at += Units(r.bytes.size(), p.shift);
    }
    p.end = at;
    return at <= 0xFFFF;
}

std::string ResourceTable(const std::vector<ResourceData> &resources, const Placement &p) {
    std::map<uint16_t, std::vector<size_t>> byType;
    for (size_t i = 0; i < resources.size(); ++i)
        byType[resources[i].type].push_back(i);
    size_t namesAt = 2 + 2;
    for (const auto &[type, list] : byType)
        namesAt += 8 + 12 * list.size();

    ByteWriter w, names;
    w.U16(p.shift);
    for (const auto &[type, list] : byType) {
        w.U16(0x8000 | type);
        w.U16(static_cast<unsigned>(list.size()));
        w.U32(0);
        for (size_t i : list) {
            const ResourceData &r = resources[i];
            w.U16(static_cast<unsigned>(p.resourceAt[i]));
            w.U16(static_cast<unsigned>(Units(r.bytes.size(), p.shift)));
            w.U16(ResourceFlags);
            if (r.name.isOrdinal) {
                w.U16(0x8000 | r.name.ordinal);
            } else {
                w.U16(static_cast<unsigned>(namesAt + names.Size()));
                names.Pstring(r.name.name);
            }
            w.U16(0);
            w.U16(0);
        }
    }
    w.U16(0);
    w.Bytes(names.bytes);
    w.U8(0);
    return w.bytes;
}

uint16_t ModuleFlags(const ModuleDefinition &m) {
    uint16_t flags = m.multipleData ? 0x0002 : 0x0001;
    if (m.protectedModeOnly) flags |= 0x0008;
    return flags | 0x0300; // a program that uses the Windows API
}

} // namespace

std::string WriteNewExecutable(const ModuleDefinition &module,
                               const std::vector<ResourceData> &resources) {
    const std::string resident = ResidentNames(module), entries = EntryTable(module),
                      nonResident = NonResidentNames(module);
    const size_t segTab = NewHeaderSize, segTabSize = 2 * 8;
    // The resource table's size does not depend on the shift, so it can be sized first.
    Placement p;
    p.resourceAt.assign(resources.size(), 0);
    size_t rsrcSize = ResourceTable(resources, p).size();
    const size_t rsrcTab = segTab + segTabSize, resTab = rsrcTab + rsrcSize,
                 modTab = resTab + resident.size(), impTab = modTab, entTab = impTab + 1,
                 nonResAt = NewHeaderOffset + entTab + entries.size(),
                 dataStart = nonResAt + nonResident.size();
    while (!Place(dataStart, resources, p))
        ++p.shift;

    ByteWriter w;
    w.Bytes(DosStub());
    w.Bytes("NE");
    w.U8(5);
    w.U8(10);
    w.U16(static_cast<unsigned>(entTab));
    w.U16(static_cast<unsigned>(entries.size()));
    w.U32(0);
    w.U16(ModuleFlags(module));
    w.U16(2); // automatic data segment
    w.U16(module.heapSize);
    w.U16(module.stackSize);
    w.U32(1u << 16); // cs:ip = segment 1, offset 0
    w.U32(2u << 16); // ss:sp = the data segment, sp at its top
    w.U16(2);        // segments
    w.U16(0);        // module references
    w.U16(static_cast<unsigned>(nonResident.size()));
    w.U16(static_cast<unsigned>(segTab));
    w.U16(static_cast<unsigned>(rsrcTab));
    w.U16(static_cast<unsigned>(resTab));
    w.U16(static_cast<unsigned>(modTab));
    w.U16(static_cast<unsigned>(impTab));
    w.U32(static_cast<uint32_t>(nonResAt));
    w.U16(0); // movable entries
    w.U16(p.shift);
    w.U16(0); // resource segments
    w.U8(2);  // target: Windows
    w.U8(0);
    w.U16(0);
    w.U16(0);
    w.U16(0);
    w.U16(module.windowsVersion);
    // segment table: code (fixed, preloaded), then data (moveable, preloaded)
    w.U16(static_cast<unsigned>(p.codeAt));
    w.U16(static_cast<unsigned>(CodeSegment.size()));
    w.U16(0x0040);
    w.U16(static_cast<unsigned>(CodeSegment.size()));
    w.U16(static_cast<unsigned>(p.dataAt));
    w.U16(DataSegmentSize);
    w.U16(0x0051);
    w.U16(DataSegmentSize);
    w.Bytes(ResourceTable(resources, p));
    w.Bytes(resident);
    w.U8(0); // imported names: the empty name at offset 0
    w.Bytes(entries);
    w.Bytes(nonResident);
    w.PadTo(p.codeAt << p.shift);
    w.Bytes(CodeSegment);
    w.PadTo((p.dataAt << p.shift) + DataSegmentSize);
    for (size_t i = 0; i < resources.size(); ++i) {
        w.PadTo(p.resourceAt[i] << p.shift);
        w.Bytes(resources[i].bytes);
    }
    w.PadTo(p.end << p.shift);
    return w.bytes;
}
