// The console's NE reader on images shaped field by field: headers, tables, blocks, truncations.
#include "fixture_image.h"
#include "ne_reader.h"
#include "process.h"
#include "scratch_dir.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Where the fixture puts the resource table: right after the new header, the shift count first.
constexpr size_t ResourceTableAt = FixtureResourceTableAt;
constexpr uint16_t GroupIconTypeId = ne::IntegerId(ne::GroupIconType);
constexpr uint16_t StringTypeId = ne::IntegerId(ne::StringType);

// What some earlier call left in errno: a short read must clear it, since the caller tells a
// file that ends too soon by errno 0.
constexpr int StaleErrno = EBADF;

struct OpenResult {
    int16_t code;
    int error;
};

class NeReaderTest : public ::testing::Test {
  protected:
    ScratchDir dir;
    std::filesystem::path exe = dir.path / "REFRANO.EXE";
    ResourceFile file;
    StringBlockIndex index;

    void TearDown() override { CloseResourceFile(&file); }

    OpenResult Open(const Bytes &bytes) {
        WriteBytes(exe, bytes);
        errno = StaleErrno;
        int16_t code = OpenResourceFile(exe.c_str(), &file);
        return {code, errno};
    }

    // Opens the image and builds its STRING index, expecting both to succeed.
    void Load(const FixtureImage &image) {
        ASSERT_EQ(Open(BuildNeImage(image)).code, 0);
        ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 0);
    }

    std::string Read(int16_t n, int16_t size = 256, StringCursor *cursor = nullptr) {
        std::string buffer(size_t(size), '?');
        int16_t length = ReadString(&file, index, n, buffer.data(), size, cursor);
        if (length < 0) return "<failed>";
        EXPECT_EQ(buffer[size_t(length)], '\0');
        return buffer.substr(0, size_t(length));
    }

    // The end of string n as its block's ends give it, in the form Read gives.
    std::string ReadEnd(int n) {
        StringEnd ends[ne::StringsPerBlock];
        ReadStringEnds(&file, index, ne::StringBlockId(unsigned(n)), ends);
        const StringEnd &end = ends[unsigned(n) % ne::StringsPerBlock];
        if (end.length < 0) return "<failed>";
        EXPECT_EQ(strlen(end.last), size_t(end.length));
        return end.last;
    }
};

// What a walk keeps of a string: its last seven characters.
std::string EndOf(const std::string &text) {
    return text == "<failed>" || text.size() <= 7 ? text : text.substr(text.size() - 7);
}

TEST_F(NeReaderTest, OldHeaderWordDecidesWhetherANewFormatFollows) {
    struct Case {
        uint16_t word;
        int16_t code;
    };
    constexpr uint16_t Least = ne::NewFormatRelocationTable;
    for (Case c : {Case{Least, 0}, Case{0x1000, 0}, Case{Least - 1, 1}, Case{0x1C, 1},
                   Case{0x8000, 1}, Case{0xFFFF, 1}}) {
        FixtureImage image = StringTableImage({{1, "x"}});
        image.relocationOffset = c.word;
        EXPECT_EQ(Open(BuildNeImage(image)).code, c.code) << "word " << c.word;
        CloseResourceFile(&file);
    }
}

TEST_F(NeReaderTest, FileTooShortForTheOldHeaderWordIsNoExecutable) {
    Bytes image = BuildNeImage(StringTableImage({{1, "x"}}));
    for (size_t length :
         {size_t{0}, size_t{1}, ne::DosRelocationTableField, ne::DosRelocationTableField + 1}) {
        EXPECT_EQ(Open(Bytes(image.begin(), image.begin() + long(length))).code, 1)
            << length << " bytes";
    }
}

TEST_F(NeReaderTest, NewHeaderPastTheEndIsAShortReadWithoutErrno) {
    Bytes image = BuildNeImage(StringTableImage({{1, "x"}}));
    PutWord(image, ne::NewHeaderOffsetField, uint16_t(image.size() + 10));
    OpenResult result = Open(image);
    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(file.image.data(), nullptr);
}

// The new header is read whole: one that the file cuts short is a short read, wherever the cut.
TEST_F(NeReaderTest, NewHeaderCutShortIsAShortReadWithoutErrno) {
    const Bytes whole = BuildNeImage(StringTableImage({{1, "x"}}));
    for (size_t cut : {size_t{0}, size_t{2}, ne::ResourceTableField, ne::NewHeaderSize - 1}) {
        const size_t length = FixtureNewHeaderOffset + cut;
        OpenResult result = Open(Bytes(whole.begin(), whole.begin() + long(length)));
        EXPECT_EQ(result.code, -1) << length << " bytes";
        EXPECT_EQ(result.error, 0) << length << " bytes";
    }
}

TEST_F(NeReaderTest, OnlyTheNeSignatureIsAccepted) {
    for (const char *signature : {"PE", "LE", "LX", "ne", "N"}) {
        FixtureImage image = StringTableImage({{1, "x"}});
        image.signature = signature;
        EXPECT_EQ(Open(BuildNeImage(image)).code, 1) << signature;
        EXPECT_EQ(file.image.data(), nullptr);
    }
}

TEST_F(NeReaderTest, MzSignatureIsNotRequired) {
    Bytes image = BuildNeImage(StringTableImage({{3, "sin firma"}}));
    image[0] = 'X';
    image[1] = 'Y';
    ASSERT_EQ(Open(image).code, 0);
    ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 0);
    EXPECT_EQ(Read(3), "sin firma");
}

TEST_F(NeReaderTest, MissingFileAndDirectoryFailWithTheirErrno) {
    errno = 0;
    EXPECT_EQ(OpenResourceFile((dir.path / "nada.exe").c_str(), &file), -1);
    EXPECT_EQ(errno, ENOENT);
    std::filesystem::create_directory(exe);
    errno = 0;
    EXPECT_EQ(OpenResourceFile(exe.c_str(), &file), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(file.image.data(), nullptr);
}

TEST_F(NeReaderTest, ShiftCountsUpToFifteenAreUsedLargerOnesRefused) {
    FixtureImage image = StringTableImage({{1, "lejos"}});
    image.shiftCount = 15; // the block lands at 32768, past what 16 bits of product hold
    Load(image);
    EXPECT_EQ(file.unit, 32768);
    EXPECT_EQ(Read(1), "lejos");
    CloseResourceFile(&file);

    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}}));
    PutWord(bytes, ResourceTableAt, 16);
    EXPECT_EQ(Open(bytes).code, 1);
    EXPECT_EQ(file.image.data(), nullptr);
}

TEST_F(NeReaderTest, TableWithoutStringTypeHasNoStrings) {
    FixtureImage image;
    image.types = {{GroupIconTypeId, {{ne::IntegerId(1), Bytes(8, 1)}}},
                   {ne::IntegerId(ne::IconType), {{ne::IntegerId(1), Bytes(8, 2)}}}};
    ASSERT_EQ(Open(BuildNeImage(image)).code, 0);
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 1);
    EXPECT_NE(file.image.data(), nullptr);
}

// Nothing follows the table: its closing word is the file's last two bytes, and is read.
TEST_F(NeReaderTest, TableThatEndsTheFileIsReadToItsEnd) {
    FixtureImage image;
    image.types = {{GroupIconTypeId, {}}};
    ASSERT_EQ(Open(BuildNeImage(image)).code, 0);
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 1);
}

TEST_F(NeReaderTest, NamedTypeSixIsNotTheStringType) {
    FixtureImage image;
    // Without the integer bit, 6 is the offset of the type's name.
    image.types = {{ne::StringType, {{ne::IntegerId(1), StringBlock({{0, "x"}})}}}};
    ASSERT_EQ(Open(BuildNeImage(image)).code, 0);
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 1);
}

TEST_F(NeReaderTest, NamedStringBlocksAreNeverFound) {
    FixtureImage image;
    // Ids without the high bit are name offsets, even when their value is a block number.
    image.types = {{StringTypeId, {{1, StringBlock({{1, "uno"}})}, {2, StringBlock({})}}}};
    Load(image);
    ASSERT_EQ(index.count, 2);

    char buffer[8] = "intacto";
    EXPECT_EQ(ReadString(&file, index, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "intacto");
}

TEST_F(NeReaderTest, StringNumbersMapToBlockAndPosition) {
    Load(StringTableImage({{0, "cero"},
                           {15, "quince"},
                           {16, "dieciseis"},
                           {30000, "1272"},
                           {30001, "caption"},
                           {30015, "last of 1876"},
                           {65535, "last of all"}}));
    EXPECT_EQ(index.count, 4);
    EXPECT_EQ(Read(0), "cero");
    EXPECT_EQ(Read(15), "quince");
    EXPECT_EQ(Read(16), "dieciseis");
    EXPECT_EQ(Read(30000), "1272");
    EXPECT_EQ(Read(30001), "caption");
    EXPECT_EQ(Read(30015), "last of 1876");
    EXPECT_EQ(Read(30002), "");
    // The number is taken as unsigned 16 bits: -1 is 65535, in block 4096.
    EXPECT_EQ(Read(-1), "last of all");
}

// Strings of every length that a block's walk treats apart, in three blocks (strings 0 to 31
// and 48 to 63) around an absent one.
const std::map<int, std::string> WalkedStrings = {{1, "a"},
                                                  {2, ""},
                                                  {3, "seis c"},
                                                  {4, "siete c"},
                                                  {5, "ocho car"},
                                                  {15, std::string(255, 'x')},
                                                  {16, "diecis\xE9is"},
                                                  {17, "-"},
                                                  {31, "fin-"},
                                                  {48, "tras el hueco"},
                                                  {63, "ultimo del bloque"}};

std::string WalkedString(int n) {
    auto known = WalkedStrings.find(n);
    return known != WalkedStrings.end() ? known->second : "";
}

// A read from the cursor gives what a read from the block's start gives, whatever the order:
// forward through a block, back in it, and across blocks.
TEST_F(NeReaderTest, ReadsFromACursorGiveWhatReadsFromTheBlocksStartGive) {
    Load(StringTableImage(WalkedStrings));
    const int orders[][8] = {{1, 2, 3, 4, 5, 15, 16, 17},
                             {15, 3, 4, 1, 31, 17, 48, 63},
                             {63, 48, 31, 16, 15, 5, 2, 1},
                             {5, 5, 4, 17, 4, 63, 16, 49}};
    for (const auto &order : orders) {
        StringCursor cursor;
        for (int n : order)
            EXPECT_EQ(Read(int16_t(n), 256, &cursor), WalkedString(n)) << "string " << n;
    }
}

// A block's ends are the last seven characters of its strings, or all of a shorter one; an
// absent block's are empty.
TEST_F(NeReaderTest, ABlocksEndsAreTheEndsOfItsStrings) {
    Load(StringTableImage(WalkedStrings));
    for (int n = 0; n < 80; n++)
        EXPECT_EQ(ReadEnd(n), EndOf(WalkedString(n))) << "string " << n;
    EXPECT_EQ(ReadEnd(4), "siete c");
    EXPECT_EQ(ReadEnd(5), "cho car");
}

TEST_F(NeReaderTest, LongStringIsCutToTheBuffer) {
    std::string longest(255, 'a');
    longest[254] = 'z';
    Load(StringTableImage({{5, longest}, {6, "after"}}));
    EXPECT_EQ(Read(5, 256), longest);
    EXPECT_EQ(Read(5, 100), longest.substr(0, 99));
    EXPECT_EQ(Read(5, 1), "");
    EXPECT_EQ(Read(6), "after");
}

TEST_F(NeReaderTest, EmptyEntryStoresEmptyTextAbsentBlockLeavesBuffer) {
    Load(StringTableImage({{1, "uno"}, {3, "tres"}}));
    char buffer[8] = "intacto";
    EXPECT_EQ(ReadString(&file, index, 2, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    strcpy(buffer, "intacto");
    EXPECT_EQ(ReadString(&file, index, 40, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "intacto");
}

TEST_F(NeReaderTest, StringTypeWithoutResourcesIsAnEmptyIndex) {
    FixtureImage image;
    image.types = {{StringTypeId, {}}};
    Load(image);
    EXPECT_EQ(index.count, 0);
    char buffer[8] = "intacto";
    EXPECT_EQ(ReadString(&file, index, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "intacto");
}

TEST_F(NeReaderTest, FirstOfDuplicateBlocksWins) {
    FixtureImage image;
    image.types = {{StringTypeId,
                    {{1, StringBlock({{1, "named"}})},
                     {ne::IntegerId(1), StringBlock({{1, "first"}})},
                     {ne::IntegerId(1), StringBlock({{1, "second"}})}}}};
    Load(image);
    EXPECT_EQ(Read(1), "first");
}

TEST_F(NeReaderTest, StringCountAboveSixteenSignedBitsCannotBeIndexed) {
    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}}));
    PutWord(bytes, FixtureStringTypeAt + ne::TypeCountField, 32768);
    ASSERT_EQ(Open(bytes).code, 0);
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 2);
}

TEST_F(NeReaderTest, TypeCountsPastTheEndFailAsShortReads) {
    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}}));
    // The icon group type claims 65535 records.
    PutWord(bytes, ResourceTableAt + ne::AlignmentShiftSize + ne::TypeCountField, 0xFFFF);
    ASSERT_EQ(Open(bytes).code, 0);
    errno = 0;
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), -1);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(index.count, 0);
}

// The index is kept for the next file, so nothing of the one before may show through.
TEST_F(NeReaderTest, ARebuiltIndexKnowsOnlyTheNewFilesBlocks) {
    Load(StringTableImage({{1, "uno"}, {17, "diecisiete"}}));
    ASSERT_EQ(Read(17), "diecisiete");
    CloseResourceFile(&file);
    Load(StringTableImage({{1, "otro"}}));
    EXPECT_EQ(Read(1), "otro");
    char buffer[8];
    EXPECT_EQ(ReadString(&file, index, 17, buffer, sizeof buffer), 0);
}

// A block of the file before, below the new file's highest, is no block of the new one: after
// a good build, and after one that failed partway through the records.
TEST_F(NeReaderTest, ARebuiltIndexHasNoBlockOfTheFileBefore) {
    const std::map<int, std::string> before = {{1, "uno"}, {17, "diecisiete"}};
    Bytes cut = BuildNeImage(StringTableImage(before));
    // A third record, which the file ends in the middle of.
    PutWord(cut, FixtureStringTypeAt + ne::TypeCountField, 3);
    cut.resize(FixtureStringTypeAt + ne::TypeRecordSize + 2 * ne::ResourceRecordSize + 6);
    for (bool failed : {false, true}) {
        if (failed) {
            ASSERT_EQ(Open(cut).code, 0);
            ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), -1);
        } else {
            Load(StringTableImage(before));
        }
        CloseResourceFile(&file);
        Load(StringTableImage({{1, "otra"}, {40, "cuarenta"}}));
        char buffer[8] = "intacto";
        EXPECT_EQ(ReadString(&file, index, 17, buffer, sizeof buffer), 0) << failed;
        EXPECT_STREQ(buffer, "intacto") << failed;
        EXPECT_EQ(Read(40), "cuarenta");
        CloseResourceFile(&file);
    }
}

TEST_F(NeReaderTest, AnIndexWhoseRebuildFailedReadsNothing) {
    Load(StringTableImage({{1, "uno"}}));
    CloseResourceFile(&file);
    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}}));
    // The icon group type before the strings claims 65535 records.
    PutWord(bytes, ResourceTableAt + ne::AlignmentShiftSize + ne::TypeCountField, 0xFFFF);
    ASSERT_EQ(Open(bytes).code, 0);
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), -1);
    char buffer[8];
    EXPECT_EQ(ReadString(&file, index, 1, buffer, sizeof buffer), 0);
}

TEST_F(NeReaderTest, BlockOffsetPastTheEndFailsTheRead) {
    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}}));
    // The string type's first resource's block offset.
    PutWord(bytes, FixtureStringTypeAt + ne::TypeRecordSize + ne::ResourceOffsetField, 0xFFFF);
    ASSERT_EQ(Open(bytes).code, 0);
    ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 0);
    EXPECT_EQ(Read(1), "<failed>");
}

// A block placed at the file's very start would be read from its DOS header: it is none, as
// an absent block is, its strings empty and the buffer left alone.
TEST_F(NeReaderTest, ABlockAtTheFilesStartIsNone) {
    Bytes bytes = BuildNeImage(StringTableImage({{1, "x"}}));
    PutWord(bytes, FixtureStringTypeAt + ne::TypeRecordSize + ne::ResourceOffsetField, 0);
    ASSERT_EQ(Open(bytes).code, 0);
    ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 0);
    char buffer[] = "untouched";
    EXPECT_EQ(ReadString(&file, index, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(ReadEnd(1), "");
}

// A block that the file cuts short after some strings: the later ones are past its end, and no
// byte after the block is looked at to find them.
TEST(FindBlockString, StringsPastTheEndOfAShortBlockAreNotFound) {
    const Bytes block = {3, 'a', 'b', 'c', 0};
    NeCountedString string;
    ASSERT_TRUE(FindBlockString(block, 0, &string));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(string.characters), string.present),
              "abc");
    ASSERT_TRUE(FindBlockString(block, 1, &string));
    EXPECT_EQ(string.length, 0u);
    for (unsigned position = 2; position < ne::StringsPerBlock; position++)
        EXPECT_FALSE(FindBlockString(block, position, &string)) << position;
}

// Every prefix of a good image: the reader gives a code at each step and never a wrong string,
// and a short read says so by errno 0.
TEST_F(NeReaderTest, EveryTruncationGivesACodeNeverGarbage) {
    const std::map<int, std::string> strings = {
        {1, "uno"}, {2, std::string(255, 'b')}, {17, "diecisiete"}, {30000, "2"}};
    const Bytes whole = BuildNeImage(StringTableImage(strings));
    int opened = 0, indexed = 0;
    bool wholeReadsAll = false;
    for (size_t length = 0; length <= whole.size(); length++) {
        OpenResult open = Open(Bytes(whole.begin(), whole.begin() + long(length)));
        ASSERT_TRUE(open.code == 0 || open.code == 1 || open.code == -1) << length;
        if (open.code != 0) continue;
        opened++;
        errno = StaleErrno;
        int16_t built = LoadStringBlockIndex(&index, &file, ne::StringType);
        ASSERT_TRUE(built == 0 || built == -1) << length;
        if (built == -1) {
            ASSERT_EQ(errno, 0) << length << " bytes: a short read";
        }
        if (built == 0) {
            indexed++;
            int good = 0;
            StringCursor cursor;
            for (const auto &[n, text] : strings) {
                std::string read = Read(int16_t(n));
                ASSERT_TRUE(read == text || read == "<failed>") << length << " string " << n;
                good += read == text;
                ASSERT_EQ(Read(int16_t(n), 256, &cursor), read) << length << " string " << n;
                ASSERT_EQ(ReadEnd(n), EndOf(read)) << length << " string " << n;
            }
            if (length == whole.size()) wholeReadsAll = good == int(strings.size());
        }
        CloseResourceFile(&file);
    }
    EXPECT_GT(opened, 0);
    EXPECT_GT(indexed, 0);
    EXPECT_TRUE(wholeReadsAll);
}

// Strings enough for many pages, so that a cut leaves the first blocks and takes the last.
FixtureImage ManyPagesOfStrings(std::map<int, std::string> *strings) {
    for (int n = 0; n < 400; n++)
        (*strings)[n] = std::string(200, char('a' + n % 26));
    return StringTableImage(*strings);
}

// A file cut short in place while it is open: the mapped pages past its new end are gone, and
// a read there would end the program with SIGBUS. That read fails as for a file that ends too
// soon, and so does every later read of the file; a read before the cut was a good one.
TEST_F(NeReaderTest, AFileCutShortWhileOpenFailsItsReadsInsteadOfFaulting) {
    std::map<int, std::string> strings;
    Load(ManyPagesOfStrings(&strings));
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    ASSERT_GT(file.image.size(), 8 * page);
    std::filesystem::resize_file(exe, 2 * page);

    EXPECT_EQ(Read(0), strings[0]); // the first block lies before the cut
    EXPECT_FALSE(file.changed);
    errno = StaleErrno;
    EXPECT_EQ(Read(399), "<failed>");
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(file.changed);
    EXPECT_EQ(Read(0), "<failed>");
    EXPECT_EQ(ReadEnd(0), "<failed>");
    EXPECT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), -1);
    EXPECT_EQ(index.count, 0);

    // The next file opened is read as it is.
    CloseResourceFile(&file);
    Load(StringTableImage({{1, "otra"}}));
    EXPECT_EQ(Read(1), "otra");
    EXPECT_FALSE(file.changed);
}

// How a SIGBUS ends the program where nothing else takes it: by the signal, or under
// AddressSanitizer, whose handler was there before, with its report, then an abort or status 1
// as its options say.
void ExpectEndedByTheSignal(const ProcessResult &result, const char *what) {
#ifdef __SANITIZE_ADDRESS__
    EXPECT_TRUE(result.signal == SIGABRT || result.status == 1)
        << what << ": signal " << result.signal << ", status " << result.status;
#else
    EXPECT_EQ(result.signal, SIGBUS) << what;
#endif
}

// Only a fault in the image being read is the reader's: one in another mapping, or a SIGBUS
// sent, ends the program as it would have without the reader.
TEST_F(NeReaderTest, ASigbusThatIsNotTheReadersStillEndsTheProgram) {
    std::map<int, std::string> strings;
    Load(ManyPagesOfStrings(&strings));
    ExpectEndedByTheSignal(RunForked([] { return raise(SIGBUS) == 0 ? 0 : 3; }), "sent");

    const std::filesystem::path other = dir.path / "otro";
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    WriteBytes(other, Bytes(page, 'x'));
    ProcessResult faulted = RunForked([&] {
        int fd = open(other.c_str(), O_RDWR);
        void *bytes = mmap(nullptr, page, PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes == MAP_FAILED || ftruncate(fd, 0) != 0) return 3;
        return int(*static_cast<volatile const char *>(bytes));
    });
    ExpectEndedByTheSignal(faulted, "a fault in another mapping");
    // The reader's own image is still read after both.
    EXPECT_EQ(Read(0), strings[0]);
}

} // namespace
