// The show/hide cycle as a person lives with it: a quote appears, stays, goes, and the next one
// comes; the menu, a minimize and a screen saver change that as they should.
#include "program_fixture.h"
#include "resource.h"

#include <set>

namespace {

constexpr char Placement[] = "[PosVentana]\nx=0\ny=0\nancho=300\n";

// The first count quotes shown, as the program writes them: twenty to a key.
std::string HistorySection(int count) {
    std::string keys = "\n[Ultimas citas]";
    for (int k = 0; k < count; ++k) {
        if (k % 20 == 0) {
            char key[16];
            snprintf(key, sizeof key, "\nl_%03d=", k / 20);
            keys += key;
        }
        keys += " " + std::to_string(quoteState.history.numbers[k]);
    }
    return keys + "\n";
}

TEST_F(ProgramTest, AFirstStartShowsAQuoteThenHidesAndShowsTheNext) {
    Launch();
    HeadlessWindow w = HeadlessWindowState(window);
    EXPECT_TRUE(w.visible);
    EXPECT_FALSE(w.active); // the user's window keeps the keyboard
    EXPECT_EQ(w.shows, 1);
    EXPECT_EQ(w.caption, "¡Es tiempo de una cita!");
    EXPECT_EQ(w.style, 0xCE0000u); // caption, system menu, sizing frame, minimize box
    EXPECT_EQ(w.exStyle, WS_EX_TOPMOST);
    EXPECT_EQ(w.outer.left, 0);
    EXPECT_EQ(w.outer.top, 0);
    EXPECT_EQ(w.outer.right, 300);
    ASSERT_EQ(w.menu.size(), 2u);
    EXPECT_EQ(w.menu[0].items[0].text, "&Configuración");
    HICON programIcon = LoadIcon(instance, MAKEINTRESOURCE(1));
    ASSERT_TRUE(w.icon && IconImage(w.icon));
    EXPECT_EQ(IconImage(w.icon)->argb, IconImage(programIcon)->argb);
    // The class brush erased the client area in the window colour before the paint.
    std::vector<HeadlessDrawing> drawn = HeadlessDrawings(window);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0].kind, HeadlessDrawing::Fill);
    EXPECT_EQ(drawn[0].colour, GetSysColor(COLOR_WINDOW));

    ASSERT_EQ(ShownCount(), 1);
    int16_t first = Shown(0);
    EXPECT_TRUE(first >= 1 && first <= quoteCount && StartsQuote(first)) << first;
    EXPECT_EQ(quoteState.text, QuoteText(first));
    std::vector<std::string> painted = PaintedRecord(window);
    ASSERT_GE(painted.size(), 2u);
    EXPECT_EQ(painted[0], "icon " + std::to_string(quoteState.iconNumber) + " at 8,0");
    // The first line is the start of the quote; a tab it opens with is laid out as indentation.
    std::string line = painted[1].substr(painted[1].find(": ") + 2);
    std::string start = QuoteText(first);
    start.erase(0, start.find_first_not_of('\t'));
    EXPECT_EQ(start.rfind(line, 0), 0u) << painted[1];
    EXPECT_EQ(IniBytes(), Placement); // the height fit wrote the placement; nothing else yet

    ExpectPhase(10'000, "the quote's 10 seconds");
    EXPECT_EQ(ShownCount(), 1);
    ExpectPhase(300'000, "the 300 seconds hidden");
    EXPECT_EQ(Shows(), 2);
    ASSERT_EQ(ShownCount(), 2);
    EXPECT_NE(Shown(1), first);
    EXPECT_EQ(quoteState.text, QuoteText(Shown(1)));
}

TEST_F(ProgramTest, TheCommandLineNumberIsShownFirst) {
    Launch("15");
    ASSERT_EQ(ShownCount(), 1);
    EXPECT_EQ(Shown(0), 15);
    EXPECT_EQ(quoteState.text, QuoteText(15));
    ExpectPhase(10'000, "shown");
    ExpectPhase(300'000, "hidden");
    EXPECT_NE(Shown(1), 15); // the next one is chosen again
}

// The layer joins the arguments with blanks: the number is read past leading white space, up to
// its first other character.
TEST_F(ProgramTest, TheCommandLineNumberIsReadPastLeadingWhiteSpace) {
    for (const char *commandLine : {"  15", "\t +15", "15 3", "15x"}) {
        HeadlessStopProgram();
        std::filesystem::remove(ini); // no history from the run before
        StartDesktop(1000);
        Launch(commandLine);
        ASSERT_EQ(ShownCount(), 1) << commandLine;
        EXPECT_EQ(Shown(0), 15) << commandLine;
    }
}

// A number beyond the collection is shown as the fallback text, and remembered all the same.
TEST_F(ProgramTest, ANumberWithoutAQuoteShowsTheFallbackText) {
    Launch("2000");
    EXPECT_STREQ(quoteState.text, "[STRING 2000 NO ENCONTRADA, IDIOTA]");
    EXPECT_EQ(Shown(0), 2000);
    std::vector<std::string> painted = PaintedRecord(window);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(painted.back(), "text at 48,0 System -13: [STRING 2000 NO ENCONTRADA, IDIOTA]");
}

TEST_F(ProgramTest, TheHistoryIsSavedAfterEveryTenthQuoteAndOnCloseButNotAtShutdown) {
    Launch();
    std::string saved = Placement;
    for (int tenth : {10, 20}) {
        for (int shown = ShownCount(); shown < tenth - 1; ++shown)
            HeadlessRun(310'000);
        ASSERT_EQ(ShownCount(), tenth - 1);
        EXPECT_EQ(IniBytes(), saved) << "before quote " << tenth;
        HeadlessRun(310'000);
        ASSERT_EQ(ShownCount(), tenth);
        saved = Placement + HistorySection(tenth);
        EXPECT_EQ(IniBytes(), saved) << "after quote " << tenth;
    }
    std::set<int16_t> distinct(quoteState.history.numbers, quoteState.history.numbers + 20);
    EXPECT_EQ(distinct.size(), 20u);

    HeadlessRun(310'000);
    ASSERT_EQ(ShownCount(), 21);
    // Windows shuts down: the placement is written (here over a hand edit), the history not.
    WriteIni("[PosVentana]\nx=77\ny=0\nancho=300\n" + HistorySection(20));
    HeadlessAct([this] { SendMessage(window, WM_ENDSESSION, TRUE, 0); });
    EXPECT_EQ(IniBytes(), Placement + HistorySection(20));
    WriteIni("[PosVentana]\nx=77\n");
    HeadlessAct([this] { SendMessage(window, WM_ENDSESSION, FALSE, 0); });
    EXPECT_EQ(IniBytes(), "[PosVentana]\nx=77\n"); // the session goes on: nothing is written
    WriteIni(Placement + HistorySection(20));

    HeadlessAct([this] { PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0); }); // the close box
    ASSERT_TRUE(HeadlessProgramEnded());
    EXPECT_EQ(HeadlessProgramResult(), 0);
    EXPECT_EQ(IniBytes(), Placement + HistorySection(21));
}

// A move alone, the size kept, writes the placement as well; the next start opens there.
TEST_F(ProgramTest, AMovedWindowIsWrittenWhereItIsAndTheNextStartOpensThere) {
    Launch();
    RECT outer;
    GetWindowRect(window, &outer);
    int16_t height = static_cast<int16_t>(outer.bottom - outer.top);
    HeadlessAct([this, height] {
        HeadlessUserMoves(window, {-20, 35, 280, static_cast<int16_t>(35 + height)});
    });
    EXPECT_EQ(IniBytes(), "[PosVentana]\nx=-20\ny=35\nancho=300\n");
    HeadlessStopProgram();
    StartDesktop(1000);
    Launch();
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, -20);
    EXPECT_EQ(outer.top, 35);
    EXPECT_EQ(outer.right, 280);
}

struct SoundCase {
    const char *ini;
    std::vector<UINT> beeps; // for one quote shown
};

// Every quote shown plays the chosen sound once; "Ninguno", or none chosen, plays nothing.
TEST_F(ProgramTest, EveryQuoteShownPlaysTheChosenSound) {
    const SoundCase cases[] = {
        {"", {}},
        {"[Config]\nSonido=Ninguno\n", {}},
        {"[Config]\nSonido=Pitido\n", {0xFFFF}},
        {"[Config]\nSonido=Pregunta\n", {MB_ICONQUESTION}},
    };
    for (const SoundCase &c : cases) {
        StartDesktop(1000);
        WriteIni(c.ini);
        Launch();
        EXPECT_EQ(HeadlessBeeps(), c.beeps) << c.ini;
        HeadlessRun(310'000);
        ASSERT_EQ(ShownCount(), 2) << c.ini;
        std::vector<UINT> twice = c.beeps;
        twice.insert(twice.end(), c.beeps.begin(), c.beeps.end());
        EXPECT_EQ(HeadlessBeeps(), twice) << c.ini;
        HeadlessStopProgram();
    }
}

// The next start skips what the last run showed.
TEST_F(ProgramTest, TheNextStartReadsTheHistoryBack) {
    std::vector<int16_t> starts = QuotesWhere([](int16_t) { return true; }, 3);
    std::string numbers;
    for (int16_t n : starts)
        numbers += " " + std::to_string(n);
    WriteIni("[Ultimas citas]\nl_000=" + numbers + "\n");
    Launch();
    ASSERT_EQ(ShownCount(), 4);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(Shown(k), starts[k]);
    EXPECT_TRUE(Shown(3) != starts[0] && Shown(3) != starts[1] && Shown(3) != starts[2]);
}

struct Timing {
    const char *ini;
    DWORD visibleMs, hiddenMs;
};

// A phase ends at the first tick at or after its deadline. Seconds above 32767 are what the
// configuration dialog accepts (up to 65535) and count as that many.
TEST_F(ProgramTest, PhasesLastTheirSeconds) {
    const Timing timings[] = {
        {"", 10'000, 300'000},
        {"[Config]\nSecsVisible=0\nSecsOculto=0\n", 1000, 1000},
        {"[Config]\nSecsVisible=3\nSecsOculto=40000\n", 3000, 40'000'000},
    };
    for (const Timing &t : timings) {
        StartDesktop(1000);
        WriteIni(t.ini);
        Launch();
        for (int round = 0; round < 2; ++round) {
            ExpectPhase(t.visibleMs, t.ini);
            ExpectPhase(t.hiddenMs, t.ini);
        }
        HeadlessStopProgram();
    }
}

// The tick count wraps after 49.7 days; phases across the wrap still last their seconds.
TEST_F(ProgramTest, APhaseAcrossTheWrapOfTheTickCountEndsOnTime) {
    StartDesktop(0xFFFFFFFFu - 4500);
    Launch();
    ExpectPhase(10'000, "shown across the wrap");
    StartDesktop(0xFFFFFFFFu - 200'000);
    Launch();
    ExpectPhase(10'000, "shown before the wrap");
    ExpectPhase(300'000, "hidden across the wrap");
}

TEST_F(ProgramTest, WhileTheMenuIsOpenTheCycleWaitsAndThenAFullPeriodFollows) {
    Launch();
    HeadlessRun(5000);
    // The desktop's menu mode, in the messages it gives: opened, the pointer resting on the
    // first popup and its first item, and a long look at it.
    HeadlessAct([this] {
        SendMessage(window, WM_INITMENU, 0, 0);
        SendMessage(window, WM_MENUSELECT, 0, MAKELPARAM(MF_HILITE | MF_POPUP, 0));
        SendMessage(window, WM_MENUSELECT, IDM_CONFIG, MAKELPARAM(MF_HILITE, 0));
    });
    HeadlessRun(60'000);
    EXPECT_TRUE(Visible());
    HeadlessAct([this] { SendMessage(window, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)); });
    ExpectPhase(10'000, "a full visible period after the menu closed");

    HeadlessRun(100'000);
    HeadlessAct([this] { HeadlessUserBrowsesMenu(window); });
    EXPECT_FALSE(Visible());
    ExpectPhase(300'000, "a full hidden period after the menu closed");
    EXPECT_EQ(ShownCount(), 2);
}

TEST_F(ProgramTest, SalirFromTheMenuEndsTheProgramAndSavesTheHistory) {
    Launch("15");
    HeadlessAct([this] { ASSERT_TRUE(HeadlessUserChoosesMenuItem(window, IDM_EXIT)); });
    ASSERT_TRUE(HeadlessProgramEnded());
    EXPECT_EQ(HeadlessProgramResult(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(IniBytes(), std::string(Placement) + "\n[Ultimas citas]\nl_000= 15\n");
}

TEST_F(ProgramTest, MinimizeHidesTheWindowInsteadAndTheHiddenPeriodStarts) {
    Launch();
    HeadlessRun(4000);
    HeadlessAct([this] { PostMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(HeadlessWindowState(window).minimized);
    HeadlessRun(100'000);
    // Hidden already: the request changes nothing, the period runs on.
    HeadlessAct([this] { PostMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    ExpectPhase(200'000, "the rest of the hidden period");
    EXPECT_EQ(ShownCount(), 2);
}

TEST_F(ProgramTest, AScreenSaverInFrontKeepsTheQuoteBackUntilTheFirstTickWithoutIt) {
    Launch();
    HeadlessRun(10'000);
    ASSERT_FALSE(Visible());
    HeadlessScreenSaverRuns(true);
    HeadlessRun(350'000); // 50 s past the end of the hidden period
    EXPECT_FALSE(Visible());
    EXPECT_EQ(ShownCount(), 1); // no quote was even chosen
    HeadlessScreenSaverRuns(false);
    HeadlessOtherProgramActive("/usr/bin/xterm");
    ExpectPhase(1000, "the first tick without the screen saver");
    EXPECT_EQ(ShownCount(), 2);
    ExpectPhase(10'000, "a full visible period");
    // A program named as a screen saver counts as one too.
    HeadlessOtherProgramActive("/opt/savers/ESTRELLAS.SCR");
    HeadlessRun(400'000);
    EXPECT_FALSE(Visible());
    HeadlessNothingActive();
    ExpectPhase(1000, "no active window");
}

struct ActiveCase {
    std::function<void()> activate;
    bool screenSaver;
    const char *what;
};

TEST_F(ProgramTest, WhatCountsAsAScreenSaver) {
    const ActiveCase cases[] = {
        {[] { HeadlessScreenSaverRuns(true); }, true, "the desktop's screen saver"},
        {[] { HeadlessOtherProgramActive("/opt/savers/BLANK.SCR"); }, true, "a .SCR program"},
        {[] { HeadlessOtherProgramActive("/opt/sav.ers/BLANK.SCR"); }, true, "a dot in a folder"},
        {[] { HeadlessOtherProgramActive("/usr/bin/xterm"); }, false, "another program"},
        {[] { HeadlessOtherProgramActive("/opt/savers/blank.scr"); }, false, "lower case"},
        {[] { HeadlessOtherProgramActive("/opt/savers/MY.BLANK.SCR"); }, false, "two dots"},
        {[] { HeadlessOtherProgramActive("/opt/savers/BLANK.SCR.OLD"); }, false, "after .SCR"},
        {[] { HeadlessOtherProgramActive("BLANK.SCR"); }, false, "no folder"},
        {[] { HeadlessOtherProgramActive("/" + std::string(68, 'x') + "/BLANK.SCR"); }, true,
         "a path of 79 characters, the longest the program reads"},
        {[] { HeadlessOtherProgramActive(""); }, false, "a path that cannot be had"},
        {[] { HeadlessOtherProgramActive("/" + std::string(80, 'x') + "/BLANK.SCR"); }, false,
         "a path longer than the program reads"},
        {[] { HeadlessNothingActive(); }, false, "no active window"},
    };
    for (const ActiveCase &c : cases) {
        StartDesktop(1000);
        c.activate();
        EXPECT_EQ(IsScreenSaverActive(), c.screenSaver) << c.what;
    }
    Launch();
    HeadlessUserActivates(window);
    EXPECT_FALSE(IsScreenSaverActive()) << "the program's own window";
}

TEST_F(ProgramTest, StartsThatCannotGoOn) {
    WNDCLASS taken{};
    taken.lpfnWndProc = DefWindowProc;
    taken.lpszClassName = MainWindowClass;
    ASSERT_NE(RegisterClass(&taken), 0);
    char none[] = "";
    EXPECT_EQ(WinMain(instance, 0, none, SW_SHOWNORMAL), 1) << "the class is taken";

    StartDesktop(1000);
    HeadlessDesktopRefusesWindows(true);
    EXPECT_EQ(WinMain(instance, 0, none, SW_SHOWNORMAL), 1) << "no window can be made";
}

// An image without the count and the caption: entry 1 is shown (its fallback text here), under
// the program's name.
TEST_F(ProgramTest, WithoutQuoteCountOrCaptionEntryOneIsShownUnderTheProgramsName) {
    LaunchWithInstance(0, "");
    EXPECT_EQ(HeadlessWindowState(window).caption, "Refrano");
    EXPECT_EQ(quoteCount, 0);
    EXPECT_STREQ(quoteState.text, "[STRING 1 NO ENCONTRADA, IDIOTA]");
    HeadlessRun(310'000);
    EXPECT_EQ(ShownCount(), 2);
    EXPECT_EQ(Shown(1), 1);
}

} // namespace
