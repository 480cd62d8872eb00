// The dialogs' texts in the fonts a desktop may give as its sans font: each control's text,
// laid out by Qt in the control's font, fits the rectangle the control has.
#include "desktop.h"

#include <algorithm>
#include <filesystem>

namespace {

// Starts the measuring program once for each font family, with FONTCONFIG_FILE pointing at that
// family's configuration, and waits for it to end. Parse turns its output into one Measured per
// text and hands back the family the dialogs really had. The test checks that family and a few
// known texts first, since the comparison of sizes proves nothing with the wrong font or an empty
// list.
struct Measured {
    std::string dialog, id, kind, text;
    int neededWidth, neededHeight, width, height;
};

// The number of fields tells the lines apart: two after "font" give the family, eight are a
// measure, and other output, such as a warning, is passed over. Without a font line, family stays
// as the caller left it.
std::vector<Measured> Parse(const std::string &output, std::string &family) {
    std::vector<Measured> measured;
    for (const std::string &line : Lines(output)) {
        std::vector<std::string> f;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, '|');)
            f.push_back(field);
        if (f.size() == 2 && f[0] == "font") family = f[1];
        if (f.size() != 8) continue;
        measured.push_back({f[0], f[1], f[2], f[3], std::stoi(f[4]), std::stoi(f[5]),
                            std::stoi(f[6]), std::stoi(f[7])});
    }
    return measured;
}

// Desktop is already a test fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second testing::Test.
class DialogFitTest : public Desktop, public testing::WithParamInterface<const char *> {};

TEST_P(DialogFitTest, EveryTextFitsItsControl) {
    if (!missingTool.empty()) GTEST_SKIP() << missingTool << " is not installed";
    ASSERT_EQ(failure, "");
    const std::string family = GetParam();
    if (!HaveTool("fc-list")) GTEST_SKIP() << "fc-list is not installed";
    if (Tool("fc-list '" + family + "' family").empty())
        GTEST_SKIP() << family << " is not installed";
    setenv("FONTCONFIG_FILE", SansFontConfig(family).c_str(), 1);
    Started fit = Start({DIALOG_FIT}, *scratch / "fit.log");
    // Put back before the first assertion that can leave the test, so that programs started later
    // get the usual face.
    setenv("FONTCONFIG_FILE", SansFontConfig(UsualSansFace).c_str(), 1);
    ASSERT_EQ(WaitForExit(fit, 20000), 0) << fit.Output();
    std::string used;
    std::vector<Measured> measured = Parse(fit.Output(), used);
    // A match at position 0 only: a fallback face fails here instead of being measured in the
    // family's place.
    EXPECT_EQ(used.rfind(family, 0), 0u) << used; // Qt adds the foundry when two have it
    auto has = [&](const std::string &text) {
        return std::any_of(measured.begin(), measured.end(), [&](const Measured &m) {
            return m.text.find(text) != std::string::npos;
        });
    };
    // With nothing measured the loop below would pass. The last of these texts is in the about
    // box, so both dialogs must have been measured.
    EXPECT_TRUE(has("Sonido al mostrarse:")) << fit.Output();
    EXPECT_TRUE(has("Mostrar iconos con las citas")) << fit.Output();
    EXPECT_TRUE(has("Exclamación")) << fit.Output();
    EXPECT_TRUE(has(" citas y similares on-line")) << fit.Output();
    for (const Measured &m : measured) {
        // An exact fit passes: 57 needed in 57 is enough, 58 is not. EXPECT goes on after a
        // failure, so one run names every text that does not fit.
        EXPECT_LE(m.neededWidth, m.width) << m.dialog << " " << m.kind << " " << m.id << " '"
                                          << m.text << "' is wider than its control";
        EXPECT_LE(m.neededHeight, m.height) << m.dialog << " " << m.kind << " " << m.id << " '"
                                            << m.text << "' is taller than its control";
    }
}

// The desktops' own sans faces, and two wide ones of the printer fonts that every Debian has.
INSTANTIATE_TEST_SUITE_P(Faces, DialogFitTest,
                         testing::Values("Noto Sans", "Liberation Sans", "DejaVu Sans",
                                         "Nimbus Sans", "URW Gothic"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // googletest takes no spaces in these names: "URW Gothic" becomes
                             // "URWGothic".
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
