// The configuration dialog, opened from the menu command as the user would, on the program's
// own template.
#include "dialog_fixture.h"

#include <tuple>

namespace {

auto Tied(const FontSetting &f) {
    return std::tuple(std::string(f.faceName), f.points, f.style);
}

// The settings as one value that tests compare and print.
auto Tied(const DisplaySettings &s) {
    return std::tuple(s.secsVisible, s.secsHidden, s.soundIndex, s.showIcons, Tied(s.textFont),
                      Tied(s.authorFont));
}

LOGFONT Font(const char *face, int16_t weight, BYTE italic) {
    LOGFONT f{};
    f.lfHeight = -16;
    f.lfWeight = weight;
    f.lfItalic = italic;
    strcpy(f.lfFaceName, face);
    return f;
}

const char DefaultIni[] = "[Config]\nSecsVisible=10\nSecsOculto=300\nSonido=Ninguno\n"
                          "MostrarIconos=si\n\n"
                          "[TxFont]\nNombre=System\nEstilo=Normal\nPuntos=10\n\n"
                          "[AutorFont]\nNombre=System\nEstilo=Normal\nPuntos=10\n";

class ConfigDialogTest : public DialogTest {
  protected:
    DisplaySettings before;

    void SetUp() override {
        DialogTest::SetUp();
        before = displaySettings;
    }

    void ExpectNothingChanged() {
        EXPECT_EQ(Tied(displaySettings), Tied(before));
        EXPECT_FALSE(IniExists());
    }
    // Paused before the dialog opened, resumed after it closed, once each.
    void ExpectPausedAround() {
        ASSERT_EQ(cycle.size(), 2u);
        EXPECT_EQ(cycle[0].message, static_cast<UINT>(WM_QUOTE_PAUSE));
        EXPECT_FALSE(cycle[0].dialogOpen);
        EXPECT_EQ(cycle[1].message, static_cast<UINT>(WM_QUOTE_RESUME));
        EXPECT_FALSE(cycle[1].dialogOpen);
    }
};

TEST_F(ConfigDialogTest, OpensShowingTheLiveSettings) {
    displaySettings.secsVisible = 12;
    displaySettings.secsHidden = -2; // shown as the unsigned number it is
    displaySettings.soundIndex = 3;
    displaySettings.showIcons = false;
    strcpy(displaySettings.textFont.faceName, "Arial");
    displaySettings.textFont.style = FontBold;
    displaySettings.textFont.points = 12;
    displaySettings.authorFont.style = FontItalic;
    before = displaySettings;
    UserDoes(
        {[] {
             HeadlessDialog d = HeadlessDialogState();
             EXPECT_EQ(d.caption, "Configuración de Refrano");
             EXPECT_EQ(HeadlessControlState(IDC_VISIBLE).text, "12");
             EXPECT_EQ(HeadlessControlState(IDC_HIDDEN).text, "65534");
             HeadlessControl sound = HeadlessControlState(IDC_SOUND);
             std::vector<std::string> names;
             for (const SoundEntry &e : SoundTable)
                 names.push_back(e.name);
             EXPECT_EQ(sound.entries, names);
             EXPECT_EQ(sound.selection, 3);
             EXPECT_EQ(sound.text, "Exclamación");
             EXPECT_EQ(HeadlessControlState(IDC_SHOW_ICONS).checked, 0u);
             EXPECT_EQ(HeadlessControlState(IDC_TEXT_FONT_NAME).text, "Arial 12 pts, Negrita ");
             EXPECT_EQ(HeadlessControlState(IDC_AUTHOR_FONT_NAME).text, "System 10 pts, Itálica ");
             EXPECT_EQ(HeadlessFocusId(), static_cast<UINT>(IDC_VISIBLE));
             HeadlessControl visible = HeadlessControlState(IDC_VISIBLE);
             EXPECT_EQ(visible.selectionStart, 0);
             EXPECT_EQ(visible.selectionEnd, 2);
         },
         Key(VK_ESCAPE)});
    ShowConfig();
    ExpectNothingChanged();
    ExpectPausedAround();
}

struct BadSeconds {
    const char *visible, *hidden;
    int16_t offending;
};

// One message, after the focus went to the first bad edit; the dialog stays open.
TEST_F(ConfigDialogTest, BadSecondsAreRefusedWithOneMessage) {
    const BadSeconds cases[] = {
        {"", "300", IDC_VISIBLE},   {"0", "300", IDC_VISIBLE},   {"diez", "0", IDC_VISIBLE},
        {"-1", "300", IDC_VISIBLE}, {"65536", "5", IDC_VISIBLE}, {"10", "0", IDC_HIDDEN},
        {"10", "x", IDC_HIDDEN},    {"10", "", IDC_HIDDEN},
    };
    for (const BadSeconds &c : cases) {
        size_t boxes = HeadlessMessageBoxes().size();
        HWND dialog = 0;
        UserDoes({Type(IDC_VISIBLE, c.visible), Type(IDC_HIDDEN, c.hidden), Click(IDOK),
                  [&] {
                      dialog = HeadlessOpenDialog();
                      EXPECT_NE(dialog, 0) << c.visible << "/" << c.hidden;
                      EXPECT_EQ(HeadlessFocusId(), static_cast<UINT>(c.offending));
                  },
                  Key(VK_ESCAPE)});
        ShowConfig();
        std::vector<HeadlessMessageBox> shown = HeadlessMessageBoxes();
        ASSERT_EQ(shown.size(), boxes + 1) << c.visible << "/" << c.hidden;
        const HeadlessMessageBox &box = shown.back();
        EXPECT_EQ(box.text, "Introduce un número de segundos válido");
        EXPECT_EQ(box.caption, "Error"); // no caption of the program's own
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONHAND));
        EXPECT_EQ(box.owner, dialog);
        EXPECT_EQ(box.focus, HeadlessControlState(c.offending, dialog).handle);
        ExpectNothingChanged();
    }
}

// Anything the unsigned read takes but 0, its 16 bits stored as they are.
TEST_F(ConfigDialogTest, OkTakesAnyUnsignedNumberAboveZero) {
    UserDoes({Type(IDC_VISIBLE, "65535"), Type(IDC_HIDDEN, " 7 "), Key(VK_RETURN)});
    ShowConfig();
    EXPECT_EQ(displaySettings.secsVisible, -1);
    EXPECT_EQ(displaySettings.secsHidden, 7);
    EXPECT_NE(IniBytes().find("SecsVisible=-1\nSecsOculto=7\n"), std::string::npos);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

struct ArrowCase {
    const char *text;
    int16_t arrows;
    UINT code;
    const char *after; // nullptr: nothing happens
};

// The focus is on the list first, so that an arrow that acts is seen to move it.
TEST_F(ConfigDialogTest, TheArrowsStepTheSecondsAndStopAtOne) {
    const ArrowCase cases[] = {
        {"1", IDC_VISIBLE_ARROWS, SB_LINEDOWN, nullptr},
        {"1", IDC_VISIBLE_ARROWS, SB_LINEUP, "2"},
        {"5", IDC_VISIBLE_ARROWS, SB_LINEUP, "6"},
        {"5", IDC_HIDDEN_ARROWS, SB_LINEDOWN, "4"},
        {"32767", IDC_VISIBLE_ARROWS, SB_LINEUP, nullptr},
        {"32767", IDC_VISIBLE_ARROWS, SB_LINEDOWN, "32766"},
        {"32768", IDC_HIDDEN_ARROWS, SB_LINEUP, nullptr},
        {"32768", IDC_HIDDEN_ARROWS, SB_LINEDOWN, "32767"},
        {"32769", IDC_VISIBLE_ARROWS, SB_LINEUP, nullptr},
        {"32769", IDC_VISIBLE_ARROWS, SB_LINEDOWN, nullptr},
        {"65535", IDC_HIDDEN_ARROWS, SB_LINEUP, nullptr},
        {"siete", IDC_VISIBLE_ARROWS, SB_LINEUP, nullptr},
        {"", IDC_HIDDEN_ARROWS, SB_LINEUP, nullptr},
    };
    for (const ArrowCase &c : cases) {
        int16_t edit = c.arrows == IDC_VISIBLE_ARROWS ? IDC_VISIBLE : IDC_HIDDEN;
        std::string label = std::string(c.text) + (c.code == SB_LINEUP ? " up" : " down");
        UserDoes({Type(edit, c.text), Click(IDC_SOUND), Arrow(c.arrows, c.code),
                  [&] {
                      HeadlessControl e = HeadlessControlState(edit);
                      EXPECT_EQ(e.text, c.after ? c.after : c.text) << label;
                      EXPECT_EQ(HeadlessFocusId(), static_cast<UINT>(c.after ? edit : IDC_SOUND))
                          << label;
                      if (c.after) {
                          EXPECT_EQ(e.selectionStart, 0) << label;
                          EXPECT_EQ(e.selectionEnd, static_cast<int16_t>(strlen(c.after))) << label;
                      }
                  },
                  Key(VK_ESCAPE)});
        ShowConfig();
    }
    ExpectNothingChanged();
}

TEST_F(ConfigDialogTest, TheTestButtonPlaysTheSelectedSound) {
    UserDoes({Choose(IDC_SOUND, 0), Click(IDC_TRY_SOUND), Choose(IDC_SOUND, 1),
              Click(IDC_TRY_SOUND), Choose(IDC_SOUND, 3), Mnemonic('p'), Choose(IDC_SOUND, 6),
              Click(IDC_TRY_SOUND), Key(VK_ESCAPE)});
    ShowConfig();
    EXPECT_EQ(HeadlessBeeps(), (std::vector<UINT>{0xFFFF, MB_ICONEXCLAMATION, MB_OK}));
    ExpectNothingChanged(); // the list's choice too goes only on OK
}

TEST_F(ConfigDialogTest, AFontChosenAndThenCancelChangesNothing) {
    HeadlessPickFont(Font("Arial", FW_BOLD, 1), 120);
    HWND dialog = 0;
    UserDoes({Click(IDC_TEXT_FONT),
              [&] {
                  dialog = HeadlessOpenDialog();
                  EXPECT_EQ(HeadlessControlState(IDC_TEXT_FONT_NAME).text,
                            "Arial 12 pts, Negrita Itálica ");
                  EXPECT_EQ(HeadlessControlState(IDC_AUTHOR_FONT_NAME).text,
                            "System 10 pts, Normal");
              },
              Click(IDCANCEL)});
    ShowConfig();
    ExpectNothingChanged();
    ExpectPausedAround();
    std::vector<HeadlessFontRequest> requests = HeadlessFontRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].owner, dialog);
    EXPECT_EQ(requests[0].flags, 0x10441u);
    // The chooser starts from the text font, made for the screen.
    const LOGFONT &start = requests[0].font;
    EXPECT_STREQ(start.lfFaceName, "System");
    EXPECT_EQ(start.lfHeight, PointsToLogicalHeight(0, 10));
    EXPECT_EQ(start.lfWeight, 0);
    LOGFONT expected;
    MakeLogFont(displaySettings.textFont, 0, expected);
    EXPECT_EQ(memcmp(&start, &expected, sizeof expected), 0);
}

TEST_F(ConfigDialogTest, ACancelledChooserLeavesTheFontAndItsDescription) {
    HeadlessPickFont(Font("Arial", FW_BOLD, 0), 120);
    HeadlessCancelFont();
    UserDoes({Click(IDC_AUTHOR_FONT), Click(IDC_AUTHOR_FONT),
              [] {
                  EXPECT_EQ(HeadlessControlState(IDC_AUTHOR_FONT_NAME).text,
                            "Arial 12 pts, Negrita ");
              },
              Click(IDOK)});
    ShowConfig();
    EXPECT_STREQ(displaySettings.authorFont.faceName, "Arial");
    EXPECT_EQ(displaySettings.authorFont.points, 12);
}

// Tenths of a point are cut, not rounded.
TEST_F(ConfigDialogTest, TheChoosersSizeIsTakenInWholePoints) {
    HeadlessPickFont(Font("Arial", 0, 0), 105);
    HeadlessPickFont(Font("Arial", 0, 0), 95);
    UserDoes(
        {Click(IDC_TEXT_FONT),
         [] { EXPECT_EQ(HeadlessControlState(IDC_TEXT_FONT_NAME).text, "Arial 10 pts, Normal"); },
         Click(IDC_TEXT_FONT),
         [] { EXPECT_EQ(HeadlessControlState(IDC_TEXT_FONT_NAME).text, "Arial 9 pts, Normal"); },
         Key(VK_ESCAPE)});
    ShowConfig();
}

// Every key is written, the height refitted (here it shrinks to the icon's), and the window
// repainted, all before the cycle resumes.
TEST_F(ConfigDialogTest, OkWithoutAChangeStillSavesRefitsAndRepaints) {
    ASSERT_EQ(ClientHeight(window), 130 - HeadlessCaption - 2 * HeadlessBorder);
    UserDoes({Key(VK_RETURN)});
    ShowConfig();
    EXPECT_EQ(IniBytes(), DefaultIni);
    EXPECT_EQ(Tied(displaySettings), Tied(before));
    EXPECT_EQ(ClientHeight(window), GetSystemMetrics(SM_CYICON));
    ASSERT_EQ(cycle.size(), 2u);
    EXPECT_TRUE(cycle[1].iniWritten);
    ValidateRect(window, nullptr);
    UserDoes({Click(IDOK)});
    ShowConfig();
    EXPECT_TRUE(PaintPending(window)); // the height was right: only the invalidation paints
}

TEST_F(ConfigDialogTest, CancelAndTheCloseBoxSaveNothing) {
    for (UserStep close : {Click(IDCANCEL), Key(VK_ESCAPE), UserStep([] {
                               PostMessage(HeadlessOpenDialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
                           })}) {
        UserDoes({Type(IDC_VISIBLE, "20"), Click(IDC_SHOW_ICONS), close});
        ShowConfig();
        ExpectNothingChanged();
        EXPECT_FALSE(PaintPending(window));
    }
    EXPECT_EQ(ClientHeight(window), 130 - HeadlessCaption - 2 * HeadlessBorder);
}

// The template is the program's: from an instance without it the dialog cannot be made, which
// counts as cancelled.
TEST_F(ConfigDialogTest, ADialogThatCannotBeMadeSavesNothing) {
    LPARAM settings = Win16FarPointer(&displaySettings);
    UserDoes({Key(VK_ESCAPE)});
    ASSERT_EQ(DialogBoxParam(programInstance, "DlgConfig", window, DLGCONFIGMH, settings), 0);
    ASSERT_EQ(DialogBoxParam(0, "DlgConfig", window, DLGCONFIGMH, settings), -1);
    ShowConfigDialog(window, 0, displaySettings, quoteState.text);
    ExpectNothingChanged();
    ExpectPausedAround();
    EXPECT_FALSE(PaintPending(window));
    EXPECT_EQ(ClientHeight(window), 130 - HeadlessCaption - 2 * HeadlessBorder);
}

// Either font chosen brings both back: the text font as it was, and all three sections saved.
TEST_F(ConfigDialogTest, OnlyTheAuthorFontChosen) {
    strcpy(displaySettings.textFont.faceName, "Courier");
    before = displaySettings;
    HeadlessPickFont(Font("Times", FW_BOLD, 0), 200);
    UserDoes({Click(IDC_AUTHOR_FONT), Type(IDC_HIDDEN, "60"), Choose(IDC_SOUND, 2),
              Click(IDC_SHOW_ICONS), Key(VK_RETURN)});
    ShowConfig();
    DisplaySettings expected = before;
    expected.secsHidden = 60;
    expected.soundIndex = 2;
    expected.showIcons = false;
    expected.authorFont = FontSetting{"Times", 20, FontBold};
    EXPECT_EQ(Tied(displaySettings), Tied(expected));
    EXPECT_EQ(IniBytes(), "[Config]\nSecsVisible=10\nSecsOculto=60\nSonido=Asterisco\n"
                          "MostrarIconos=no\n\n"
                          "[TxFont]\nNombre=Courier\nEstilo=Normal\nPuntos=10\n\n"
                          "[AutorFont]\nNombre=Times\nEstilo=Negrita \nPuntos=20\n");
    // The refit measured with the new author font: a 10-point line and a 20-point one.
    EXPECT_EQ(ClientHeight(window), -PointsToLogicalHeight(0, 10) - PointsToLogicalHeight(0, 20));
}

// Fills the local heap but for room of the given size.
std::vector<HLOCAL> FillLocalHeap(UINT room) {
    std::vector<HLOCAL> blocks;
    for (UINT size : {UINT{1024}, static_cast<UINT>(sizeof(ConfigDialogState))})
        for (HLOCAL h; (h = LocalAlloc(LMEM_FIXED, size)) != 0;)
            blocks.push_back(h);
    if (room) {
        LocalFree(blocks.back());
        blocks.pop_back();
    }
    return blocks;
}

// With no room for its record the dialog closes at once, as cancelled, and says nothing.
TEST_F(ConfigDialogTest, WithoutMemoryForItsRecordTheDialogClosesAtOnce) {
    std::vector<HLOCAL> blocks = FillLocalHeap(0);
    UserDoes({});
    ShowConfig();
    EXPECT_EQ(HeadlessWaitCount(), 0);
    ExpectNothingChanged();
    ExpectPausedAround();
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_EQ(DialogBoxParam(programInstance, "DlgConfig", window, DLGCONFIGMH,
                             Win16FarPointer(&displaySettings)),
              0);
    for (HLOCAL h : blocks)
        LocalFree(h);
}

// Room for one record only: the dialog opens again and again, so each run gave it back.
TEST_F(ConfigDialogTest, EachRunFreesItsRecord) {
    std::vector<HLOCAL> blocks = FillLocalHeap(sizeof(ConfigDialogState));
    int opened = 0;
    auto open = [&] { opened += HeadlessOpenDialog() != 0; };
    UserDoes({open, Key(VK_ESCAPE)});
    ShowConfig();
    UserDoes({open, Key(VK_RETURN)});
    ShowConfig();
    UserDoes({open, Key(VK_ESCAPE)});
    ShowConfig();
    EXPECT_EQ(opened, 3);
    for (HLOCAL h : blocks)
        LocalFree(h);
}

} // namespace
