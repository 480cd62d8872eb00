// The quote on the clipboard from the running program, by the menu's "Copiar cita" and by
// Ctrl+C in the window: the text the program writes for the desktop, and the cycle, which the
// menu pauses and resumes as always and the key leaves as it was.
#include "program_fixture.h"
#include "resource.h"

namespace {

class CopyTest : public ProgramTest {
  protected:
    // What the desktop's clipboard was given after the person copied the quote n shown.
    std::vector<std::string> CopiedBy(const std::function<void()> &copy, int16_t n) {
        Launch(std::to_string(n));
        HeadlessAct(copy);
        return HeadlessClipboardTexts();
    }
    void ByMenu() const { ASSERT_TRUE(HeadlessUserChoosesMenuItem(window, IDM_COPY)); }
    void ByKeys() const { HeadlessUserPressesKey(window, 'C', true); }
};

TEST_F(CopyTest, TheQuoteWithItsLinesAndItsAuthorByMenuAndByCtrlC) {
    const struct {
        const char *start, *clipboard;
    } quotes[] = {
        {"Fue sueño ayer",
         "Fue sueño ayer; mañana será tierra.\r\n¡Poco antes, nada; y poco después, humo!"
         "\r\n\r\n-- Francisco de Quevedo"},
        {"A quien madruga,", "A quien madruga,\r\nDios le ayuda."},
    };
    for (const auto &q : quotes)
        for (bool keys : {false, true}) {
            SCOPED_TRACE(std::string(q.start) + (keys ? ", Ctrl+C" : ", menu"));
            int16_t n = QuoteStartingWith(q.start);
            ASSERT_NE(n, 0);
            EXPECT_EQ(CopiedBy([&] { keys ? ByKeys() : ByMenu(); }, n),
                      std::vector<std::string>{q.clipboard});
            HeadlessStopProgram();
            StartDesktop(1000);
        }
}

TEST_F(CopyTest, OtherKeysCopyNothing) {
    int16_t n = QuoteStartingWith("A quien madruga,");
    ASSERT_NE(n, 0);
    Launch(std::to_string(n));
    HeadlessAct([this] {
        HeadlessUserPressesKey(window, 'C');
        HeadlessUserPressesKey(window, 'C', false, true);
        HeadlessUserPressesKey(window, 'V', true);
        HeadlessUserPressesKey(window, VK_CONTROL, true);
    });
    EXPECT_TRUE(HeadlessClipboardTexts().empty());
    EXPECT_TRUE(Visible());
}

// Ctrl+C leaves the visible phase to end when it would have; the menu starts it afresh when it
// closes, as for every entry.
TEST_F(CopyTest, CtrlCLeavesTheCycleAndTheMenuPausesAndResumesIt) {
    Launch();
    HeadlessRun(4000);
    HeadlessAct([this] { ByKeys(); });
    EXPECT_EQ(HeadlessClipboardTexts().size(), 1u);
    ExpectPhase(6000, "the rest of the visible phase after Ctrl+C");
    ExpectPhase(300'000, "the hidden phase");
    HeadlessRun(4000);
    HeadlessAct([this] { ByMenu(); });
    EXPECT_EQ(HeadlessClipboardTexts().size(), 2u);
    ExpectPhase(10'000, "a full visible phase after the menu");
    EXPECT_EQ(ShownCount(), 2);
}

} // namespace
