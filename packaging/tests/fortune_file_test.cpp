// The fortune file the packages carry, as the build made it, read by refranod's own list and
// by strfile and fortune.
#include "process.h"
#include "quotes.h"
#include "scratch_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char Strfile[] = "/usr/bin/strfile";
constexpr char Fortune[] = "/usr/games/fortune";

// A fortune file's records, each with the line end of its last line.
std::vector<std::string> Records(const std::string &text) {
    std::vector<std::string> records;
    std::string record;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        if (line == "%\n") {
            records.push_back(record);
            record.clear();
        } else {
            record += line;
        }
        start = end;
    }
    return records;
}

// Whether the record's last line ends with a category mark.
bool EndsWithMark(const std::string &record) {
    return record.size() >= 3 && record[record.size() - 3] == '#' &&
           std::string_view(CategoryLetters).find(record[record.size() - 2]) !=
               std::string_view::npos;
}

ProcessResult InUtf8(Command command) {
    command.set.push_back("LC_ALL=C.UTF-8");
    return RunProcess(command);
}

class FortuneFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(FORTUNE_FILE_PATH)) << FORTUNE_FILE_PATH;
        text = ReadFileBytes(FORTUNE_FILE_PATH);
        records = Records(text);
        ASSERT_FALSE(records.empty());
    }
    std::string text;
    std::vector<std::string> records;
};

// Every quote refranod lists, as it lists it in UTF-8, but for the category marks, which no
// record keeps; the author lines as refranod writes them.
TEST_F(FortuneFileTest, HoldsRefranodsListWithoutTheCategoryMarks) {
    ProcessResult utf8 =
        RunProcess({.argv = {"iconv", "-f", "UTF-8", "-t", "UTF-8", FORTUNE_FILE_PATH}});
    EXPECT_EQ(utf8.status, 0) << utf8.errors;
    ProcessResult list = InUtf8({.argv = {REFRANOD_PATH, "/l"}});
    ASSERT_EQ(list.status, 0) << list.errors;
    const std::vector<std::string> listed = Records(list.output);
    ASSERT_EQ(records.size(), listed.size());
    size_t marked = 0;
    for (size_t i = 0; i < records.size(); i++) {
        EXPECT_FALSE(EndsWithMark(records[i])) << records[i];
        if (EndsWithMark(listed[i])) {
            marked++;
            EXPECT_EQ(records[i], listed[i].substr(0, listed[i].size() - 3) + "\n");
        } else {
            EXPECT_EQ(records[i], listed[i]);
        }
    }
    EXPECT_GT(marked, 0u) << "the collection's marks were not seen in refranod's list";
    const std::string author = "\n  -- Miguel de Cervantes, 'Quijote de la Mancha'\n";
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                            [&](const std::string &record) { return record.ends_with(author); }));
}

// The index is strfile's for the file as it is: made anew, it is the same bytes.
TEST_F(FortuneFileTest, ItsIndexIsStrfilesForIt) {
    if (!fs::exists(Strfile)) GTEST_SKIP() << Strfile << " is not installed (fortune-mod)";
    ScratchDir dir;
    std::string copy = dir.Write("refrano", text);
    ProcessResult strfile = RunProcess({.argv = {"strfile", copy}, .program = Strfile});
    ASSERT_EQ(strfile.status, 0) << strfile.output;
    EXPECT_NE(strfile.output.find("There were " + std::to_string(records.size()) + " strings"),
              std::string::npos)
        << strfile.output;
    EXPECT_EQ(ReadFileBytes(copy + ".dat"), ReadFileBytes(std::string(FORTUNE_FILE_PATH) + ".dat"));
}

// fortune draws a record of it, and fortune -m finds every record that holds the text, accents
// and all.
TEST_F(FortuneFileTest, FortuneDrawsAndSearchesIt) {
    if (!fs::exists(Fortune)) GTEST_SKIP() << Fortune << " is not installed (fortune-mod)";
    ProcessResult drawn = InUtf8({.argv = {"fortune", FORTUNE_FILE_PATH}, .program = Fortune});
    ASSERT_EQ(drawn.status, 0) << drawn.errors;
    EXPECT_NE(std::find(records.begin(), records.end(), drawn.output), records.end())
        << drawn.output;

    for (const std::string pattern : {"Cervantes", "cigüeña", "corazón"}) {
        std::vector<std::string> holding;
        for (const std::string &record : records)
            if (record.find(pattern) != std::string::npos) holding.push_back(record + "%\n");
        ASSERT_FALSE(holding.empty()) << pattern;
        // Its status says nothing: fortune-mod 1.99 exits 1 when it found some.
        ProcessResult found =
            InUtf8({.argv = {"fortune", "-m", pattern, FORTUNE_FILE_PATH}, .program = Fortune});
        std::string expected;
        for (const std::string &record : holding)
            expected += record;
        EXPECT_EQ(found.output, expected) << pattern;
    }
}

} // namespace
