// Every mnemonic of both dialogs, pressed from every control that can have the focus: where the
// focus goes and which button, if any, is pressed. "&Vale" shares its letter with the label
// "Segundos &visible:", so that letter only moves the focus between the two.
#include "dialog_fixture.h"

#include <string>

namespace {

struct MnemonicCase {
    char letter;
    std::vector<UINT> from; // where the focus is when the key comes
    UINT focus;             // where it is after; 0: where it was
    UINT pressed;           // the button pressed, 0 for none; IDOK ends the dialog
};

const std::vector<UINT> ConfigStops = {IDC_VISIBLE,     IDC_HIDDEN,     IDC_SOUND,
                                       IDC_TRY_SOUND,   IDC_SHOW_ICONS, IDC_TEXT_FONT,
                                       IDC_AUTHOR_FONT, IDOK,           IDCANCEL};

const MnemonicCase ConfigCases[] = {
    {'v',
     {IDC_VISIBLE, IDC_HIDDEN, IDC_SOUND, IDC_TRY_SOUND, IDC_SHOW_ICONS, IDC_TEXT_FONT,
      IDC_AUTHOR_FONT},
     IDOK,
     0},
    {'v', {IDOK, IDCANCEL}, IDC_VISIBLE, 0},
    {'o', ConfigStops, IDC_HIDDEN, 0},
    {'s', ConfigStops, IDC_SOUND, 0},
    {'p', ConfigStops, IDC_TRY_SOUND, IDC_TRY_SOUND},
    {'i', ConfigStops, IDC_SHOW_ICONS, IDC_SHOW_ICONS},
    {'f', ConfigStops, IDC_TEXT_FONT, IDC_TEXT_FONT},
    {'t', ConfigStops, IDC_AUTHOR_FONT, IDC_AUTHOR_FONT},
    // Letters no control marks: "Cancelar" has none, and "au&tor" gives only its t.
    {'c', ConfigStops, 0, 0},
    {'a', ConfigStops, 0, 0},
    {'x', ConfigStops, 0, 0},
};

const MnemonicCase AboutCases[] = {
    {'v', {IDOK}, IDOK, IDOK},
    {'r', {IDOK}, IDOK, 0}, // "Refrano v1.0" marks no letter
    {'x', {IDOK}, IDOK, 0},
};

// The buttons the dialog is told were pressed, on the way to its own procedure.
std::vector<UINT> pressed;
DLGPROC real = nullptr;

BOOL CALLBACK Recording(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) pressed.push_back(wParam);
    return real(dialog, message, wParam, lParam);
}

class MnemonicsTest : public DialogTest {
  protected:
    // The dialog runs until Escape, unless the key ends it; what the key did is seen first.
    void Run(const char *name, DLGPROC proc, LPARAM param, const MnemonicCase &c, UINT from) {
        std::string shown = std::string(name) + " '" + c.letter + "' from " + std::to_string(from);
        pressed.clear();
        real = proc;
        bool checked = false;
        auto key = [&, from] {
            SetFocus(GetDlgItem(HeadlessOpenDialog(), static_cast<int16_t>(from)));
            if (from == IDC_SHOW_ICONS) checked = HeadlessControlState(IDC_SHOW_ICONS).checked;
            EXPECT_TRUE(HeadlessPressMnemonic(c.letter)) << shown;
        };
        auto seen = [&, from] {
            EXPECT_EQ(HeadlessFocusId(), c.focus ? c.focus : from) << shown;
            EXPECT_EQ(pressed, c.pressed ? std::vector<UINT>{c.pressed} : std::vector<UINT>{})
                << shown;
            if (from == IDC_SHOW_ICONS) {
                EXPECT_EQ(HeadlessControlState(IDC_SHOW_ICONS).checked != checked,
                          c.pressed == IDC_SHOW_ICONS)
                    << shown;
            }
        };
        bool ends = c.pressed == IDOK;
        if (ends)
            UserDoes({key});
        else
            UserDoes({key, seen, Key(VK_ESCAPE)});
        // A key that ends the dialog leaves no step to the user; any other leaves Escape's.
        DialogBoxParam(programInstance, name, window, Recording, param);
        if (ends) {
            EXPECT_EQ(pressed, std::vector<UINT>{IDOK}) << shown;
        }
        EXPECT_TRUE(StepsLeft().empty()) << shown;
    }
};

TEST_F(MnemonicsTest, TheConfigurationDialogPressesAButtonOnlyForALetterOfItsOwn) {
    for (const MnemonicCase &c : ConfigCases)
        for (UINT from : c.from)
            Run("DlgConfig", DLGCONFIGMH, Win16FarPointer(&displaySettings), c, from);
    // The font buttons' presses opened the chooser, which the test cancelled, once each.
    EXPECT_EQ(HeadlessFontRequests().size(), 2 * ConfigStops.size());
}

TEST_F(MnemonicsTest, TheAboutBoxsOneLetterPressesItsButton) {
    for (const MnemonicCase &c : AboutCases)
        for (UINT from : c.from)
            Run("DlgAcerca", DLGACERCAMH, quoteCount, c, from);
}

} // namespace
