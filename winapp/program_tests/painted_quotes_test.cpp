// What the window shows for quotes of the collection, as a screenshot would: the icon, each
// line of text and of the author with its place and font. On the headless metrics System 10
// points is 13 pixels high and 6 wide, the window 300 wide: text from 48 to 284 beside the
// icon, 39 characters a line.
#include "program_fixture.h"

namespace {

class PaintedQuotesTest : public ProgramTest {
  protected:
    std::vector<std::string> ShowAndLook(int16_t n) {
        HeadlessRun(10'000);
        HeadlessClearDrawings();
        AskToShow(n);
        return PaintedRecord(window);
    }
};

TEST_F(PaintedQuotesTest, ThreeQuotesOfDifferentShapes) {
    int16_t refran = QuoteStartingWith("En abril, aguas mil.");
    int16_t gracian = QuoteStartingWith("Sentir con los menos");
    int16_t quijote = QuoteStartingWith("En un lugar de la Mancha");
    ASSERT_TRUE(refran && gracian && quijote);
    Launch(std::to_string(refran));
    // One line with a category (R): its icon, and the window one icon high.
    EXPECT_EQ(PaintedRecord(window), (std::vector<std::string>{
                                         "icon 33 at 8,0",
                                         "text at 48,0 System -13: En abril, aguas mil.",
                                     }));
    EXPECT_EQ(ClientHeight(window), 32);

    // Wrapped text, and the author right-aligned below it (category M).
    EXPECT_EQ(ShowAndLook(gracian),
              (std::vector<std::string>{
                  "icon 35 at 8,0",
                  "text at 48,0 System -13: Sentir con los menos y hablar con los",
                  "text at 48,13 System -13: más.",
                  "text at 80,26 System -13: Baltasar Gracián, 'Oráculo manual'",
              }));
    EXPECT_EQ(ClientHeight(window), 3 * 13);

    // A long quote whose abbreviation code gives the author, itself wrapped; no category, so
    // the first of the general icons.
    EXPECT_EQ(ShowAndLook(quijote),
              (std::vector<std::string>{
                  "icon 1 at 8,0",
                  "text at 48,0 System -13: En un lugar de la Mancha, de cuyo",
                  "text at 48,13 System -13: nombre no quiero acordarme, no ha mucho",
                  "text at 48,26 System -13: tiempo que vivía un hidalgo de los de",
                  "text at 48,39 System -13: lanza en astillero, adarga antigua,",
                  "text at 48,52 System -13: rocín flaco y galgo corredor.",
                  "text at 74,65 System -13: Miguel de Cervantes, 'Quijote de la",
                  "text at 242,78 System -13: Mancha'",
              }));
    EXPECT_EQ(ClientHeight(window), 7 * 13);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.bottom - outer.top,
              7 * 13 + 2 * HeadlessBorder + HeadlessCaption + HeadlessMenuBar);
}

// The user drags the frame: the height follows the new line breaks at once, and the new width
// is kept in the profile.
TEST_F(PaintedQuotesTest, ResizingTheWindowRefitsItsHeight) {
    int16_t quijote = QuoteStartingWith("En un lugar de la Mancha");
    ASSERT_NE(quijote, 0);
    Launch(std::to_string(quijote));
    struct {
        int16_t width;
        int lines; // text and author; 136 pixels of text at 200, 436 at 500
    } widths[] = {{200, 9 + 2}, {500, 3 + 1}, {300, 5 + 2}};
    for (auto [width, lines] : widths) {
        // Named again for the lambda: clang before 16 cannot capture a structured binding.
        HeadlessAct([this, w = width] { HeadlessUserMoves(window, {0, 0, w, 60}); });
        EXPECT_EQ(ClientHeight(window), lines * 13) << width;
        RECT outer;
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.right, width);
        EXPECT_EQ(IniBytes(), "[PosVentana]\nx=0\ny=0\nancho=" + std::to_string(width) + "\n");
    }
    HeadlessClearDrawings();
    HeadlessAct([this] { HeadlessUserMoves(window, {-20, 35, 180, 135}); });
    std::vector<std::string> painted = PaintedRecord(window);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted[1], "text at 48,0 System -13: En un lugar de la"); // 22 characters a line
    EXPECT_EQ(IniBytes(), "[PosVentana]\nx=-20\ny=35\nancho=200\n");
}

} // namespace

namespace {

// A stored width narrower than the menu bar's two items side by side (Menu 48 and Ayuda 56 on
// the headless metrics) is kept, down to the widest item between the frame's sides, and the
// bar takes a second line above the quote.
TEST_F(PaintedQuotesTest, ANarrowStoredWidthIsKeptWithTheMenuOnTwoLines) {
    int16_t refran = QuoteStartingWith("En abril, aguas mil.");
    ASSERT_NE(refran, 0);
    struct Case {
        int16_t stored, width;
        std::vector<int16_t> menuLines;
    } cases[] = {
        {20, 2 * HeadlessBorder + 56, {0, 1}},
        {80, 80, {0, 1}},
        {111, 111, {0, 1}},
        {112, 112, {0, 0}},
    };
    for (const Case &c : cases) {
        StartDesktop(1000);
        WriteIni("[Config]\nMostrarIconos=no\n[PosVentana]\nx=0\ny=0\nancho=" +
                 std::to_string(c.stored) + "\n");
        Launch(std::to_string(refran));
        EXPECT_EQ(HeadlessWindowState(window).menuLines, c.menuLines) << c.stored;
        RECT outer;
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.right - outer.left, c.width) << c.stored;
        int16_t lines = static_cast<int16_t>(c.menuLines.back() + 1);
        EXPECT_EQ(outer.bottom - outer.top - ClientHeight(window),
                  2 * HeadlessBorder + HeadlessCaption + lines * HeadlessMenuBar)
            << c.stored;
        std::vector<std::string> painted = PaintedRecord(window);
        ASSERT_FALSE(painted.empty()) << c.stored;
        int x = 0, y = 0;
        ASSERT_EQ(sscanf(painted.back().c_str(), "text at %d,%d", &x, &y), 2) << painted.back();
        EXPECT_EQ(ClientHeight(window), y + 13) << "the quote fills the client area";
        EXPECT_NE(IniBytes().find("ancho=" + std::to_string(c.width) + "\n"), std::string::npos)
            << IniBytes();
        HeadlessStopProgram();
    }
}

} // namespace
