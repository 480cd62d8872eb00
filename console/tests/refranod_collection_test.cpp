// The real REFRANO.EXE of the build, read by refranod and by tools nobody here wrote.
#include "capture.h"
#include "process.h"
#include "quotes.h"
#include "refranod.h"
#include "scratch_dir.h"
#include "terminal_text.h"

#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

// The records of a list, each with its line end, as fortune prints them.
std::vector<std::string> Records(const std::string &list) {
    std::vector<std::string> records;
    std::string record;
    for (const std::string &line : SplitLines(list)) {
        if (line == "%") {
            records.push_back(record);
            record.clear();
        } else {
            record += line + "\n";
        }
    }
    return records;
}

// The build makes REFRANO.EXE before the tests; without it they fail.
class CollectionTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(REFRANO_EXE_PATH)) << REFRANO_EXE_PATH; }
};

TEST_F(CollectionTest, ListIsAFortuneFile) {
    for (const char *tool : {"/usr/bin/strfile", "/usr/games/fortune"}) {
        if (!fs::exists(tool)) GTEST_SKIP() << tool << " not installed";
    }
    ScratchDir dir;
    // The program as built, beside the REFRANO.EXE of the same build.
    ProcessResult list =
        RunProcess(InLocale({.argv = {REFRANOD_PATH, "/l"}, .directory = dir.path}, {"C"}));
    ASSERT_EQ(list.status, 0);
    std::vector<std::string> records = Records(list.output);
    ASSERT_FALSE(records.empty());
    std::string citas = dir.Write("citas", list.output);

    ProcessResult strfile = RunProcess(InLocale(
        {.argv = {"strfile", citas}, .program = "/usr/bin/strfile", .directory = dir.path}, {"C"}));
    ASSERT_EQ(strfile.status, 0) << strfile.output;
    EXPECT_NE(strfile.output.find("There were " + std::to_string(records.size()) + " strings"),
              std::string::npos)
        << strfile.output;

    const std::set<std::string> known(records.begin(), records.end());
    for (int i = 0; i < 5; i++) {
        ProcessResult fortune = RunProcess(InLocale(
            {.argv = {"fortune", citas}, .program = "/usr/games/fortune", .directory = dir.path},
            {"C"}));
        ASSERT_EQ(fortune.status, 0);
        EXPECT_EQ(known.count(fortune.output), 1u) << fortune.output;
    }
}

TEST_F(CollectionTest, ListHasOneRecordPerQuoteOfTheSource) {
    ASSERT_TRUE(fs::exists(REFRANO_COLLECTION_PATH)) << REFRANO_COLLECTION_PATH;
    size_t quotes = 0;
    bool inRecord = false;
    for (const std::string &line : SplitLines(ReadFileBytes(REFRANO_COLLECTION_PATH))) {
        if (line.rfind("%%", 0) == 0) continue;
        if (line == "%") {
            quotes += inRecord;
            inRecord = false;
        } else {
            inRecord = true;
        }
    }
    quotes += inRecord;
    ProcessResult list = RunProcess(InLocale({.argv = {REFRANOD_PATH, "/l"}}, {"C"}));
    EXPECT_EQ(Records(list.output).size(), quotes);
}

// Random mode cannot be told which quote to show, so every quote goes through its display here.
TEST_F(CollectionTest, EveryQuoteFitsTheBox) {
    ResourceFile file;
    StringBlockIndex index;
    ASSERT_EQ(OpenResourceFile(REFRANO_EXE_PATH, &file), 0);
    ASSERT_EQ(LoadStringBlockIndex(&index, &file, ne::StringType), 0);
    char count[8] = "";
    ASSERT_GT(ReadString(&file, index, IDS_QUOTE_COUNT, count, sizeof count), 0);
    const int16_t n = int16_t(atoi(count));
    for (bool utf8 : {false, true}) {
        for (int16_t quote = 1; quote <= n; quote++) {
            std::string box = Capture(
                utf8, [&](ConsoleOutput *out) { ShowQuote(&file, index, quote, n, true, out); });
            for (const std::string &line : SplitLines(box)) {
                ASSERT_EQ(CountColumns(line, utf8), 79) << "quote " << quote << ": " << line;
            }
        }
    }
    CloseResourceFile(&file);
}

} // namespace
