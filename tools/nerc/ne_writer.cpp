// Lays out and writes the NE executable: the DOS stub, the new header, its tables, the segments
// and the resources.
#include "ne_writer.h"

#include "byte_writer.h"
#include "ne_format.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr size_t NewHeaderOffset = 0x80;
constexpr uint16_t ResourceFlags =
    ne::MoveableResource | ne::PureResource | ne::DiscardableResource;
constexpr unsigned CodeSegmentNumber = 1, DataSegmentNumber = 2, SegmentCount = 2;

// DOS sees a program that prints one line and ends with status 1.
std::string DosStub() {
    const std::string message = "Este programa necesita Microsoft Windows.\r\n$";
    ByteWriter code;
    code.Bytes("\x0E\x1F");                             // push cs; pop ds
    code.Bytes("\xBA\x0E\x00");                         // mov dx, offset message
    code.Bytes("\xB4\x09\xCD\x21");                     // mov ah, 9; int 21h
    code.Bytes(std::string("\xB8\x01\x4C\xCD\x21", 5)); // mov ax, 4C01h; int 21h
    code.Bytes(message);

    // No relocations; the code starts at the load module's start, cs:ip 0:0, ss 0.
    ByteWriter w;
    w.PadTo(ne::DosHeaderSize);
    w.Put16At(0, ne::DosSignature);
    w.Put16At(ne::DosLastPageBytesField, NewHeaderOffset % ne::DosPageSize);
    w.Put16At(ne::DosPageCountField, 1);
    w.Put16At(ne::DosHeaderParagraphsField, ne::DosHeaderSize / ne::DosParagraphSize);
    w.Put16At(ne::DosMinimumExtraField, 0x10); // paragraphs for the stack
    w.Put16At(ne::DosMaximumExtraField, 0xFFFF);
    w.Put16At(ne::DosStackPointerField, 0x100);
    w.Put16At(ne::DosRelocationTableField, ne::NewFormatRelocationTable);
    w.Put32At(ne::NewHeaderOffsetField, NewHeaderOffset);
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
            unsigned gap = std::min(ne::MaxBundleEntries, ordinals[i] - next);
            w.U8(gap);
            w.U8(ne::UnusedEntries);
            next += gap;
        }
        size_t run = 1;
        while (i + run < ordinals.size() && run < ne::MaxBundleEntries &&
               ordinals[i + run] == next + run)
            ++run;
        w.U8(static_cast<unsigned>(run));
        w.U8(CodeSegmentNumber);
        for (size_t k = 0; k < run; ++k) {
            w.U8(ne::ExportedEntry);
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
    size_t namesAt = ne::AlignmentShiftSize + ne::TypeListEndSize;
    for (const auto &[type, list] : byType)
        namesAt += ne::TypeRecordSize + ne::ResourceRecordSize * list.size();

    ByteWriter w, names;
    w.U16(p.shift);
    for (const auto &[type, list] : byType) {
        w.U16(ne::IntegerId(type));
        w.U16(static_cast<unsigned>(list.size()));
        w.U32(0);
        for (size_t i : list) {
            const ResourceData &r = resources[i];
            w.U16(static_cast<unsigned>(p.resourceAt[i]));
            w.U16(static_cast<unsigned>(Units(r.bytes.size(), p.shift)));
            w.U16(ResourceFlags);
            if (r.name.isOrdinal) {
                w.U16(ne::IntegerId(r.name.ordinal));
            } else {
                w.U16(static_cast<unsigned>(namesAt + names.Size()));
                names.Pstring(r.name.name);
            }
            w.U16(0);
            w.U16(0);
        }
    }
    w.U16(0); // the end of the types
    w.Bytes(names.bytes);
    w.U8(0);
    return w.bytes;
}

uint16_t ModuleFlags(const ModuleDefinition &m) {
    uint16_t flags = m.multipleData ? ne::MultipleData : ne::SingleData;
    if (m.protectedModeOnly) flags |= ne::ProtectedModeOnly;
    return flags | ne::UsesWindowsApi;
}

// Offsets of the tables are from the header's start; the non-resident names' from the file's.
struct TableOffsets {
    size_t segments, resources, residentNames, moduleReferences, importedNames, entries;
    size_t nonResidentNames;
};

std::string NewHeader(const ModuleDefinition &module, const TableOffsets &at, size_t entriesSize,
                      size_t nonResidentSize, unsigned shift) {
    ByteWriter h;
    h.PadTo(ne::NewHeaderSize); // no checksum, module references or movable entries
    h.Put16At(0, ne::NewSignature);
    h.Put8At(ne::LinkerVersionField, 5);
    h.Put8At(ne::LinkerRevisionField, 10);
    h.Put16At(ne::EntryTableField, static_cast<unsigned>(at.entries));
    h.Put16At(ne::EntryTableSizeField, static_cast<unsigned>(entriesSize));
    h.Put16At(ne::ModuleFlagsField, ModuleFlags(module));
    h.Put16At(ne::AutomaticDataSegmentField, DataSegmentNumber);
    h.Put16At(ne::HeapSizeField, module.heapSize);
    h.Put16At(ne::StackSizeField, module.stackSize);
    h.Put32At(ne::EntryPointField, CodeSegmentNumber << 16);   // offset 0
    h.Put32At(ne::StackPointerField, DataSegmentNumber << 16); // sp at the segment's top
    h.Put16At(ne::SegmentCountField, SegmentCount);
    h.Put16At(ne::NonResidentNamesSizeField, static_cast<unsigned>(nonResidentSize));
    h.Put16At(ne::SegmentTableField, static_cast<unsigned>(at.segments));
    h.Put16At(ne::ResourceTableField, static_cast<unsigned>(at.resources));
    h.Put16At(ne::ResidentNamesField, static_cast<unsigned>(at.residentNames));
    h.Put16At(ne::ModuleReferencesField, static_cast<unsigned>(at.moduleReferences));
    h.Put16At(ne::ImportedNamesField, static_cast<unsigned>(at.importedNames));
    h.Put32At(ne::NonResidentNamesField, static_cast<uint32_t>(at.nonResidentNames));
    h.Put16At(ne::AlignmentShiftField, shift);
    h.Put8At(ne::TargetSystemField, ne::TargetWindows);
    h.Put16At(ne::ExpectedWindowsVersionField, module.windowsVersion);
    return h.bytes;
}

void SegmentRecord(ByteWriter &w, size_t at, size_t length, uint16_t flags) {
    w.U16(static_cast<unsigned>(at));
    w.U16(static_cast<unsigned>(length));
    w.U16(flags);
    w.U16(static_cast<unsigned>(length)); // the memory it needs
}

} // namespace

std::string WriteNewExecutable(const ModuleDefinition &module,
                               const std::vector<ResourceData> &resources) {
    const std::string resident = ResidentNames(module), entries = EntryTable(module),
                      nonResident = NonResidentNames(module);
    // The resource table's size does not depend on the shift, so it can be sized first.
    Placement p;
    p.resourceAt.assign(resources.size(), 0);
    size_t rsrcSize = ResourceTable(resources, p).size();
    TableOffsets at{};
    at.segments = ne::NewHeaderSize;
    at.resources = at.segments + SegmentCount * ne::SegmentRecordSize;
    at.residentNames = at.resources + rsrcSize;
    at.moduleReferences = at.residentNames + resident.size();
    at.importedNames = at.moduleReferences; // no module references
    at.entries = at.importedNames + 1;
    at.nonResidentNames = NewHeaderOffset + at.entries + entries.size();
    while (!Place(at.nonResidentNames + nonResident.size(), resources, p))
        ++p.shift;

    ByteWriter w;
    w.bytes.reserve(p.end << p.shift); // the image is as large as a module: grown once, not copied
    w.Bytes(DosStub());
    w.Bytes(NewHeader(module, at, entries.size(), nonResident.size(), p.shift));
    SegmentRecord(w, p.codeAt, CodeSegment.size(), ne::PreloadSegment); // fixed
    SegmentRecord(w, p.dataAt, DataSegmentSize,
                  ne::DataSegment | ne::MoveableSegment | ne::PreloadSegment);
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
    return std::move(w.bytes);
}
