// A second start of the program while one runs: it hands its number to the running copy and
// ends. The second copy is the program itself built on the headless host, run as a process.
#include "process.h"
#include "program_fixture.h"

namespace {

// A copy that finds no other would run for ever on its virtual clock: the limit stops it.
int SecondStart(const std::vector<std::string> &arguments) {
    std::vector<std::string> argv = {REFRANO_HEADLESS};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess({.argv = argv}).status;
}

TEST_F(ProgramTest, ASecondStartWithANumberShowsItAtOnceWhileHidden) {
    Launch();
    HeadlessRun(10'000 + 120'000); // hidden, and far from the end of the hidden period
    ASSERT_FALSE(Visible());
    std::string before = IniBytes();
    EXPECT_EQ(SecondStart({"15"}), 0);
    EXPECT_EQ(IniBytes(), before); // the second copy did nothing else
    HeadlessRun();
    EXPECT_TRUE(Visible());
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_EQ(Shown(1), 15);
    EXPECT_EQ(quoteState.text, QuoteText(15));
    ExpectPhase(10'000, "a full visible period");
}

TEST_F(ProgramTest, ASecondStartWhileTheQuoteIsShownIsIgnored) {
    Launch();
    HeadlessRun(3000);
    std::string text = quoteState.text;
    EXPECT_EQ(SecondStart({"5000"}), 0);
    HeadlessRun();
    EXPECT_EQ(Shows(), 1);
    EXPECT_EQ(quoteState.text, text);
    ExpectPhase(7000, "the rest of the visible period");
    ExpectPhase(300'000, "the hidden period");
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_NE(Shown(1), 5000); // the number was dropped, not kept for later
}

TEST_F(ProgramTest, ASecondStartWithoutANumberShowsAChosenQuote) {
    Launch();
    HeadlessRun(60'000);
    EXPECT_EQ(SecondStart({}), 0);
    HeadlessRun();
    EXPECT_TRUE(Visible());
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_TRUE(StartsQuote(Shown(1)));
    ExpectPhase(10'000, "a full visible period");
}

// A start with one of the program's options asks the running copy: the next quote at once,
// even over one on the screen, or the menu's dialog as if chosen there. While a dialog is open
// the requests do nothing: no second dialog, no quote behind it.
TEST_F(ProgramTest, AStartWithAnOptionAsksTheRunningCopy) {
    Launch();
    HeadlessRun(3000);
    EXPECT_EQ(SecondStart({"--siguiente"}), 0);
    HeadlessRun(1000);
    EXPECT_TRUE(Visible());
    ASSERT_EQ(ShownCount(), 2);
    ExpectPhase(9000, "a full visible period for the next quote");
    EXPECT_EQ(SecondStart({"--configuracion"}), 0);
    HeadlessRun(1000);
    HWND dialog = HeadlessOpenDialog();
    ASSERT_NE(dialog, 0);
    EXPECT_EQ(HeadlessDialogState(dialog).caption, "Configuración de Refrano");
    for (const char *option : {"--acerca", "--configuracion", "--siguiente"})
        EXPECT_EQ(SecondStart({option}), 0) << option;
    HeadlessRun(60'000);
    EXPECT_EQ(HeadlessOpenDialog(), dialog);
    EXPECT_EQ(ShownCount(), 2);
    HeadlessAct([] { ASSERT_TRUE(HeadlessClick(IDCANCEL)); });
    EXPECT_EQ(HeadlessOpenDialog(), 0);
    EXPECT_EQ(SecondStart({"--acerca"}), 0);
    HeadlessRun(1000);
    ASSERT_NE(HeadlessOpenDialog(), 0);
    EXPECT_EQ(HeadlessDialogState(HeadlessOpenDialog()).caption, "Acerca de Refrano");
    HeadlessAct([] { ASSERT_TRUE(HeadlessClick(IDOK)); });
}

// The same hand-over inside one process, where the beep can be heard.
TEST_F(ProgramTest, TheSecondStartBeepsAndEndsWithZero) {
    Launch();
    HeadlessRun(10'000);
    int16_t result = -1;
    HeadlessAct([this, &result] {
        char line[] = "15";
        result = WinMain(instance, 0, line, SW_SHOWNORMAL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(HeadlessBeeps(), std::vector<UINT>{0});
    EXPECT_TRUE(Visible());
    EXPECT_EQ(Shown(1), 15);
}

} // namespace
