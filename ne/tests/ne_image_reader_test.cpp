// The NE reader on one image laid out here byte by byte, with its offsets written as numbers,
// as a Windows 3.x linker lays them out: a constant of the format that names the wrong field
// reads the wrong bytes here.
#include "ne_image_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes &b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// The DOS header at 0, the new header at 0x80, its resource table 0x40 bytes on (at 0xC0) with
// a shift of 4; two types, an icon group named by an offset and a string table of two blocks;
// block 2 at unit 0x10 (byte 0x100), holding strings 16 to 18.
Bytes KnownImage() {
    Bytes b(0x140, 0);
    b[0] = 'M', b[1] = 'Z';
    Put16(b, 0x18, 0x40); // relocation table: a new header follows
    Put16(b, 0x3C, 0x80); // where it is
    b[0x80] = 'N', b[0x81] = 'E';
    Put16(b, 0x80 + 0x24, 0x40); // resource table, from the new header
    size_t t = 0xC0;
    Put16(b, t, 4);               // alignment shift
    Put16(b, t + 2, 0x800E);      // group icons
    Put16(b, t + 4, 1);           // one of them
    Put16(b, t + 10 + 6, 0x0030); // its id: a name at table offset 0x30
    Put16(b, t + 22, 0x8006);     // strings
    Put16(b, t + 24, 2);
    Put16(b, t + 30, 0x0010); // block 1: unit 0x10
    Put16(b, t + 32, 0x0002); //          two units long
    Put16(b, t + 36, 0x8002); //          id 2
    Put16(b, t + 42, 0x0012); // block 2
    Put16(b, t + 44, 0x0001);
    Put16(b, t + 48, 0x8001);
    Put16(b, t + 54, 0); // end of the types
    const uint8_t strings[] = {0, 3, 'u', 'n', 'o', 0, 4, 'd', 'o', 's', '!'};
    memcpy(b.data() + 0x100, strings, sizeof strings);
    return b;
}

TEST(NeImageReader, TheTableTypesAndRecordsOfAKnownImage) {
    Bytes image = KnownImage();
    NeResourceTable table{};
    ASSERT_EQ(FindNeResourceTable(image, &table), NeCheck::Valid);
    EXPECT_EQ(table.newHeader, 0x80u);
    EXPECT_EQ(table.position, 0xC0u);
    EXPECT_EQ(table.shift, 4);

    size_t at = table.position + 2;
    NeTypeRecord type{};
    ASSERT_EQ(NextNeType(image, &at, &type), NeCheck::Valid);
    EXPECT_EQ(type.typeId, ne::IntegerId(ne::GroupIconType));
    EXPECT_EQ(type.count, 1);
    EXPECT_EQ(type.records, 0xCAu);
    NeResourceRecord record{};
    ASSERT_TRUE(ReadNeResourceRecord(image, type, 0, &record));
    EXPECT_FALSE(ne::IsIntegerId(record.id));
    EXPECT_EQ(record.id, 0x30);

    ASSERT_EQ(NextNeType(image, &at, &type), NeCheck::Valid);
    EXPECT_EQ(type.typeId, ne::IntegerId(ne::StringType));
    EXPECT_EQ(type.count, 2);
    ASSERT_TRUE(ReadNeResourceRecord(image, type, 1, &record));
    EXPECT_EQ(record.offset, 0x12);
    EXPECT_EQ(record.length, 1);
    EXPECT_EQ(ne::IdNumber(record.id), 1);
    ASSERT_TRUE(ReadNeResourceRecord(image, type, 0, &record));
    EXPECT_EQ(record.offset, 0x10);
    EXPECT_EQ(record.length, 2);
    EXPECT_EQ(ne::IdNumber(record.id), ne::StringBlockId(16));
    EXPECT_FALSE(ReadNeResourceRecord(image, type, 9, &record));

    EXPECT_EQ(NextNeType(image, &at, &type), NeCheck::NotNewExecutable);
    EXPECT_EQ(at, 0xF6u);
}

TEST(NeImageReader, TheStringsOfABlockByPosition) {
    Bytes image = KnownImage();
    NeBytes block = NeBytes(image).subspan(0x100, 0x20);
    struct Row {
        unsigned position;
        const char *text;
    };
    for (Row row : {Row{0, ""}, Row{1, "uno"}, Row{2, ""}, Row{3, "dos!"}, Row{15, ""}}) {
        NeCountedString s{};
        ASSERT_TRUE(FindBlockString(block, row.position, &s)) << row.position;
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(s.characters), s.present), row.text)
            << row.position;
        EXPECT_EQ(s.length, s.present) << row.position;
    }
    // A length byte that promises more than the block holds gives what there is.
    NeCountedString cut{};
    ASSERT_TRUE(FindBlockString(block.first(0x09), 3, &cut));
    EXPECT_EQ(cut.length, 4u);
    EXPECT_EQ(cut.present, 2u);
    EXPECT_FALSE(FindBlockString(block.first(0x06), 3, &cut));
}

// Every shortened copy of the image is a code, and only the whole one is valid.
TEST(NeImageReader, EveryTruncationOfTheHeadersIsACode) {
    Bytes image = KnownImage();
    for (size_t size = 0; size < 0xC2; ++size) {
        NeResourceTable table{};
        NeCheck check = FindNeResourceTable(NeBytes(image).first(size), &table);
        EXPECT_EQ(check, size < 0x1A ? NeCheck::NotNewExecutable : NeCheck::Truncated) << size;
    }
}

TEST(NeImageReader, TheSignaturesAndTheShiftDecide) {
    struct Row {
        const char *name;
        size_t at;
        uint16_t value;
        NeCheck check;
    };
    for (Row row : {Row{"old relocation table", 0x18, 0x3F, NeCheck::NotNewExecutable},
                    Row{"relocation word 0x8000", 0x18, 0x8000, NeCheck::NotNewExecutable},
                    Row{"no MZ needed", 0x00, 0x0000, NeCheck::Valid},
                    Row{"PE, not NE", 0x80, 0x4550, NeCheck::NotNewExecutable},
                    Row{"shift of 15", 0xC0, 15, NeCheck::Valid},
                    Row{"shift of 16", 0xC0, 16, NeCheck::NotNewExecutable},
                    Row{"header past the end", 0x3C, 0x120, NeCheck::Truncated}}) {
        Bytes image = KnownImage();
        Put16(image, row.at, row.value);
        NeResourceTable table{};
        EXPECT_EQ(FindNeResourceTable(image, &table), row.check) << row.name;
    }
}

} // namespace
