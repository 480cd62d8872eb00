// The dialog manager on the headless host, with dialogs that our resource compiler builds into
// an image of the tests' own.
#include "process.h"
#include "program_image.h"
#include "user_steps.h"
#include "window_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char Script[] = R"(
Prueba DIALOG 10, 20, 160, 100
STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME
CAPTION "Prueba"
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT         "&Nombre:", -1, 4, 6, 40, 8
    EDITTEXT      101, 48, 4, 60, 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
    SCROLLBAR     102, 110, 4, 10, 12, SBS_VERT
    AUTOCHECKBOX  "&Marca", 103, 4, 20, 60, 10, WS_TABSTOP
    COMBOBOX      104, 4, 34, 60, 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    CTEXT         "Uno &&dos", 105, 70, 34, 60, 8
    PUSHBUTTON    "&Otro", 106, 4, 60, 40, 14, WS_TABSTOP
    DEFPUSHBUTTON "Vale", IDOK, 50, 80, 40, 14, WS_TABSTOP
    PUSHBUTTON    "Cancelar", IDCANCEL, 100, 80, 40, 14, WS_TABSTOP
END

SinTeclas DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_CAPTION
BEGIN
    RTEXT         "Solo", -1, 4, 4, 40, 8
    CONTROL       "", -1, "Static", SS_BLACKRECT, 4, 20, 90, 2
END

Lista DIALOG 0, 0, 100, 50
STYLE WS_POPUP | WS_CAPTION
BEGIN
    LISTBOX       201, 4, 4, 60, 40
END
)";

struct Command {
    UINT id;
    WORD control;
    WORD code;
    bool operator==(const Command &) const = default;
};

class DialogTest : public WindowTest {
  protected:
    static inline std::vector<uint8_t> image;
    static inline std::vector<Received> dialogReceived;
    static inline std::map<UINT, std::function<BOOL(HWND, WPARAM, LPARAM)>> dialogHandlers;
    HINSTANCE instance = 0;
    HWND owner = 0;

    static void SetUpTestSuite() { image = BuiltModule(Script); }

    void SetUp() override {
        WindowTest::SetUp();
        dialogReceived.clear();
        dialogHandlers.clear();
        instance = Win16LoadInstance(image);
        ASSERT_NE(instance, 0);
        owner = MakeWindow();
    }
    void TearDown() override {
        EXPECT_TRUE(StepsLeft().empty()) << "the dialog ended before the user was done";
        StepsLeft().clear();
        WindowTest::TearDown();
    }

    // Ends on IDOK and IDCANCEL with their ids, unless a test handles WM_COMMAND itself.
    static BOOL CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        dialogReceived.push_back({dialog, message, wParam, lParam});
        auto handler = dialogHandlers.find(message);
        if (handler != dialogHandlers.end()) return handler->second(dialog, wParam, lParam);
        if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL))
            return EndDialog(dialog, static_cast<int16_t>(wParam));
        return message == WM_INITDIALOG;
    }

    int16_t Run(LPCSTR name = "Prueba", LPARAM param = 0) {
        return DialogBoxParam(instance, name, owner, DialogProc, param);
    }

    static std::vector<Command> Commands() {
        std::vector<Command> c;
        for (const Received &r : dialogReceived)
            if (r.message == WM_COMMAND)
                c.push_back({r.wParam, LOWORD(r.lParam), HIWORD(r.lParam)});
        return c;
    }
    static std::vector<Received> Scrolls() {
        std::vector<Received> s;
        for (const Received &r : dialogReceived)
            if (r.message == WM_VSCROLL) s.push_back(r);
        return s;
    }
    static WORD Item(int16_t id) { return GetDlgItem(HeadlessOpenDialog(), id); }
    // After the dialog: the handle its control had.
    static WORD Control(int16_t id) {
        return HeadlessControlState(id, dialogReceived.front().window).handle;
    }
};

TEST_F(DialogTest, TheTemplatesControlsAreWindowsPlacedInDialogUnits) {
    HWND dialog = 0;
    dialogHandlers[WM_INITDIALOG] = [&](HWND d, WPARAM, LPARAM) -> BOOL {
        dialog = d;
        return TRUE;
    };
    UserDoes({[&] {
                  HeadlessWindow w = HeadlessWindowState(dialog);
                  EXPECT_TRUE(w.visible);
                  EXPECT_TRUE(w.active);
                  EXPECT_EQ(w.caption, "Prueba");
                  // Owner's client area at 14,42; dialog units of 5 by 11 pixels per 4 by 8.
                  EXPECT_EQ(w.outer.left, 23);
                  EXPECT_EQ(w.outer.top, 48);
                  EXPECT_EQ(w.outer.right, 231);
                  EXPECT_EQ(w.outer.bottom, 212);
                  HeadlessDialog d = HeadlessDialogState();
                  EXPECT_EQ(d.owner, owner);
                  ASSERT_EQ(d.controls.size(), 9u);
                  const HostControlKind kinds[] = {
                      HostControlKind::LeftText,          HostControlKind::Edit,
                      HostControlKind::VerticalScrollBar, HostControlKind::CheckBox,
                      HostControlKind::DropDownList,      HostControlKind::CentredText,
                      HostControlKind::PushButton,        HostControlKind::DefaultPushButton,
                      HostControlKind::PushButton};
                  for (size_t i = 0; i < 9; ++i) {
                      const HeadlessControl &c = d.controls[i];
                      EXPECT_EQ(c.kind, kinds[i]) << i;
                      EXPECT_TRUE(IsWindow(c.handle));
                      EXPECT_EQ(GetWindowWord(c.handle, GWW_ID), static_cast<WORD>(c.id));
                      EXPECT_EQ(GetWindowWord(c.handle, GWW_HINSTANCE), instance);
                  }
                  EXPECT_EQ(d.controls[0].text, "&Nombre:");
                  EXPECT_EQ(d.controls[1].handle, GetDlgItem(dialog, 101));
                  RECT edit = d.controls[1].rect;
                  EXPECT_EQ(edit.left, 60);
                  EXPECT_EQ(edit.top, 6);
                  EXPECT_EQ(edit.right, 135);
                  EXPECT_EQ(edit.bottom, 23);
                  RECT screen;
                  GetWindowRect(d.controls[1].handle, &screen);
                  EXPECT_EQ(screen.left, 27 + 60);
                  EXPECT_EQ(screen.top, 70 + 6);
                  EXPECT_EQ(GetWindowWord(dialog, GWW_HINSTANCE), instance);
              },
              Key(VK_ESCAPE)});
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(DialogTest, InitDialogTrueGivesTheFocusToTheFirstTabStopWithItsTextSelected) {
    WPARAM focusOffered = 0;
    LPARAM param = 0;
    dialogHandlers[WM_INITDIALOG] = [&](HWND d, WPARAM wParam, LPARAM lParam) -> BOOL {
        focusOffered = wParam;
        param = lParam;
        EXPECT_EQ(GetFocus(), 0);
        SetDlgItemText(d, 101, "abc");
        return TRUE;
    };
    UserDoes({[&] {
                  EXPECT_EQ(HeadlessFocusId(), 101u);
                  EXPECT_EQ(GetFocus(), Item(101));
                  HeadlessControl edit = HeadlessControlState(101);
                  EXPECT_EQ(edit.selectionStart, 0);
                  EXPECT_EQ(edit.selectionEnd, 3);
              },
              Key(VK_RETURN)});
    ASSERT_EQ(Run("Prueba", 0x12345678), IDOK);
    HeadlessDialog d = HeadlessDialogState(dialogReceived[0].window);
    ASSERT_EQ(d.controls.size(), 9u);
    EXPECT_EQ(focusOffered, d.controls[1].handle);
    EXPECT_EQ(param, 0x12345678);
    EXPECT_EQ(GetFocus(), 0);
}

TEST_F(DialogTest, InitDialogFalseLeavesTheFocusWhereTheProcedurePutIt) {
    for (bool setsFocus : {false, true}) {
        dialogHandlers[WM_INITDIALOG] = [&](HWND d, WPARAM, LPARAM) -> BOOL {
            if (setsFocus) SetFocus(GetDlgItem(d, 103));
            return FALSE;
        };
        UserDoes({[&] { EXPECT_EQ(HeadlessFocusId(), setsFocus ? 103u : 0u); }, Key(VK_ESCAPE)});
        EXPECT_EQ(Run(), IDCANCEL);
    }
}

TEST_F(DialogTest, TabGoesThroughTheTabStopsInTemplateOrder) {
    std::vector<UINT> focus;
    auto note = [&] { focus.push_back(HeadlessFocusId()); };
    UserDoes({Key(VK_TAB), note, Key(VK_TAB), note, Key(VK_TAB), note, Key(VK_TAB), note,
              Key(VK_TAB), note, Key(VK_TAB), note, Key(VK_TAB, true), note, Key(VK_TAB, true),
              note, Key(VK_ESCAPE)});
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(focus, (std::vector<UINT>{103, 104, 106, IDOK, IDCANCEL, 101, IDCANCEL, IDOK}));
}

TEST_F(DialogTest, EnterPressesTheFocusedOrTheDefaultButtonAndEscapeCancels) {
    dialogHandlers[WM_COMMAND] = [](HWND d, WPARAM id, LPARAM) -> BOOL {
        if (id == IDCANCEL) EndDialog(d, 0);
        return TRUE;
    };
    UserDoes({Key(VK_RETURN), Click(106), Key(VK_RETURN), Key(VK_ESCAPE)});
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Commands(), (std::vector<Command>{{IDOK, Control(IDOK), BN_CLICKED},
                                                {106, Control(106), BN_CLICKED},
                                                {106, Control(106), BN_CLICKED},
                                                {IDCANCEL, Control(IDCANCEL), BN_CLICKED}}));
}

TEST_F(DialogTest, WithoutButtonsEnterIsIdokAndEscapeIdcancel) {
    dialogHandlers[WM_COMMAND] = [](HWND d, WPARAM id, LPARAM) -> BOOL {
        if (id == IDCANCEL) EndDialog(d, 5);
        return TRUE;
    };
    UserDoes({[] { EXPECT_EQ(GetFocus(), 0); }, Key(VK_RETURN), Key(VK_ESCAPE)});
    EXPECT_EQ(Run("SinTeclas"), 5);
    EXPECT_EQ(Commands(), (std::vector<Command>{{IDOK, 0, BN_CLICKED}, {IDCANCEL, 0, BN_CLICKED}}));
}

// "&&" is an ampersand, not a mark: the letter after it is no mnemonic.
TEST_F(DialogTest, MnemonicsFocusAfterATextAndPressAButton) {
    dialogHandlers[WM_INITDIALOG] = [](HWND d, WPARAM, LPARAM) -> BOOL {
        SetDlgItemText(d, 101, "xyz");
        return TRUE;
    };
    std::vector<UINT> focus;
    auto note = [&] { focus.push_back(HeadlessFocusId()); };
    UserDoes({Mnemonic('m'), note, [] { EXPECT_EQ(HeadlessControlState(103).checked, 1u); },
              Mnemonic('N'), note,
              [] {
                  HeadlessControl edit = HeadlessControlState(101);
                  EXPECT_EQ(edit.selectionStart, 0);
                  EXPECT_EQ(edit.selectionEnd, 3);
              },
              Mnemonic('d'), Mnemonic('z'), note, Mnemonic('o'), note, Key(VK_ESCAPE)});
    ASSERT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(focus, (std::vector<UINT>{103, 101, 101, 106}));
    EXPECT_EQ(Commands(), (std::vector<Command>{{103, Control(103), BN_CLICKED},
                                                {106, Control(106), BN_CLICKED},
                                                {IDCANCEL, Control(IDCANCEL), BN_CLICKED}}));
}

TEST_F(DialogTest, TheUsersActsReachTheDialogAsNotifications) {
    dialogHandlers[WM_INITDIALOG] = [](HWND d, WPARAM, LPARAM) -> BOOL {
        for (const char *entry : {"uno", "dos"})
            SendDlgItemMessage(d, 104, CB_ADDSTRING, 0, Win16FarPointer(entry));
        return TRUE;
    };
    UserDoes({Type(101, "hola"), Choose(104, 1), Click(103), Arrow(102, SB_LINEUP),
              Arrow(102, SB_LINEDOWN),
              [] {
                  HWND d = HeadlessOpenDialog();
                  char text[16];
                  EXPECT_EQ(GetDlgItemText(d, 101, text, sizeof text), 4);
                  EXPECT_STREQ(text, "hola");
                  EXPECT_EQ(HeadlessControlState(101).selectionStart, 4);
                  EXPECT_EQ(SendDlgItemMessage(d, 104, CB_GETCURSEL, 0, 0), 1);
                  EXPECT_EQ(GetDlgItemText(d, 104, text, sizeof text), 3);
                  EXPECT_STREQ(text, "dos");
                  EXPECT_EQ(HeadlessControlState(104).text, "dos");
                  EXPECT_EQ(IsDlgButtonChecked(d, 103), 1u);
                  EXPECT_EQ(HeadlessFocusId(), 103u); // the scroll bar takes no focus
                  CheckDlgButton(d, 103, 0);
                  EXPECT_EQ(HeadlessControlState(103).checked, 0u);
              },
              Key(VK_ESCAPE)});
    ASSERT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(Commands(), (std::vector<Command>{{101, Control(101), EN_CHANGE},
                                                {104, Control(104), CBN_SELCHANGE},
                                                {103, Control(103), BN_CLICKED},
                                                {IDCANCEL, Control(IDCANCEL), BN_CLICKED}}));
    std::vector<Received> scrolls = Scrolls();
    ASSERT_EQ(scrolls.size(), 4u);
    const WPARAM codes[] = {SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scrolls[i].wParam, codes[i]);
        EXPECT_EQ(HIWORD(scrolls[i].lParam), Control(102));
    }
}

TEST_F(DialogTest, TheOwnersTimerAndPaintingGoOnWhileTheDialogRuns) {
    ShowWindow(owner, SW_SHOWNA);
    ValidateRect(owner, nullptr);
    SetTimer(owner, 7, 1000, nullptr);
    std::vector<UINT> duringDialog;
    handlers[WM_TIMER] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
        if (HeadlessOpenDialog()) duringDialog.push_back(WM_TIMER);
        return 0;
    };
    handlers[WM_PAINT] = [&](HWND w, WPARAM, LPARAM) -> LRESULT {
        if (HeadlessOpenDialog()) duringDialog.push_back(WM_PAINT);
        return DefWindowProc(w, WM_PAINT, 0, 0);
    };
    UserDoes({[] { HeadlessAdvance(1000); }, [&] { InvalidateRect(owner, nullptr, TRUE); },
              Key(VK_ESCAPE)});
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(duringDialog, (std::vector<UINT>{WM_TIMER, WM_PAINT}));
}

TEST_F(DialogTest, EndDialogsResultAndWmDestroyWithTheControlsStillThere) {
    HWND dialog = 0, edit = 0;
    std::string textAtDestroy;
    dialogHandlers[WM_INITDIALOG] = [&](HWND d, WPARAM, LPARAM) -> BOOL {
        dialog = d;
        edit = GetDlgItem(d, 101);
        return TRUE;
    };
    dialogHandlers[WM_COMMAND] = [](HWND d, WPARAM id, LPARAM) -> BOOL {
        return id == IDOK && EndDialog(d, 42);
    };
    dialogHandlers[WM_DESTROY] = [&](HWND d, WPARAM, LPARAM) -> BOOL {
        char text[16];
        GetDlgItemText(d, 101, text, sizeof text);
        textAtDestroy = text;
        return TRUE;
    };
    UserDoes({Type(101, "fin"), Key(VK_RETURN)});
    ASSERT_EQ(Run(), 42);
    EXPECT_EQ(dialogReceived.back().message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(textAtDestroy, "fin");
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetDlgItem(dialog, 101), 0);
    EXPECT_FALSE(HeadlessWindowState(dialog).exists);
    EXPECT_EQ(HeadlessOpenDialog(), 0);
    EXPECT_FALSE(EndDialog(dialog, 1));
}

// Ended at once, the dialog never shows and its loop never waits.
TEST_F(DialogTest, ADialogEndedInWmInitDialogIsNeverShown) {
    dialogHandlers[WM_INITDIALOG] = [](HWND d, WPARAM, LPARAM) -> BOOL {
        EndDialog(d, 9);
        return TRUE;
    };
    UserDoes({});
    ASSERT_EQ(Run(), 9);
    EXPECT_EQ(HeadlessWaitCount(), 0);
    EXPECT_EQ(HeadlessDialogState(dialogReceived[0].window).focus, 0);
    EXPECT_EQ(dialogReceived.back().message, static_cast<UINT>(WM_DESTROY));
}

TEST_F(DialogTest, DialogsThatCannotBeMadeGiveMinusOneAndCallNothing) {
    EXPECT_EQ(Run("Nada"), -1);
    EXPECT_EQ(Run("Lista"), -1); // a list box is no control of ours
    EXPECT_EQ(DialogBoxParam(instance, "Prueba", owner, nullptr, 0), -1);
    EXPECT_TRUE(dialogReceived.empty());
    EXPECT_EQ(HeadlessOpenDialog(), 0);
    UserDoes({Key(VK_ESCAPE)});
    EXPECT_EQ(Run(), IDCANCEL);
}

TEST_F(DialogTest, TheCloseBoxCancelsAndWmQuitEndsTheDialog) {
    UserDoes({[] { PostMessage(HeadlessOpenDialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }});
    EXPECT_EQ(Run(), IDCANCEL);
    UserDoes({[] { PostQuitMessage(3); }});
    EXPECT_EQ(Run(), -1);
    MSG msg{};
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(msg.wParam, 3);
}

TEST_F(DialogTest, TheDialogsLongAndWords) {
    dialogHandlers[WM_INITDIALOG] = [](HWND d, WPARAM, LPARAM) -> BOOL {
        EXPECT_EQ(GetWindowLong(d, DWL_USER), 0);
        EXPECT_EQ(SetWindowLong(d, DWL_USER, 0x7654321), 0);
        EXPECT_EQ(SetWindowLong(d, DWL_USER, -2), 0x7654321);
        EXPECT_EQ(GetWindowLong(d, DWL_USER), -2);
        EXPECT_EQ(GetWindowWord(GetDlgItem(d, 105), GWW_ID), 105);
        EXPECT_EQ(GetWindowWord(GetDlgItem(d, -1), GWW_ID), 0xFFFF);
        EXPECT_EQ(GetWindowWord(d, GWW_ID), 0);
        EndDialog(d, IDOK);
        return TRUE;
    };
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(GetWindowLong(owner, DWL_USER), 0);
    EXPECT_EQ(GetWindowWord(owner, GWW_HINSTANCE), 0); // TestWnd's class has no instance
    EXPECT_EQ(GetWindowWord(0x7777, GWW_HINSTANCE), 0);
}

struct IntCase {
    const char *text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
};

TEST_F(DialogTest, DialogItemNumbers) {
    const IntCase cases[] = {
        {"12", FALSE, TRUE, 12},
        {"  7  ", FALSE, TRUE, 7},
        {"007", FALSE, TRUE, 7},
        {"65535", FALSE, TRUE, 65535},
        {"0", FALSE, TRUE, 0},
        {"", FALSE, FALSE, 0},
        {"   ", FALSE, FALSE, 0},
        {"65536", FALSE, FALSE, 0},
        {"-1", FALSE, FALSE, 0},
        {"+1", FALSE, FALSE, 0},
        {"1a", FALSE, FALSE, 0},
        {"1 2", FALSE, FALSE, 0},
        {"99999999999", FALSE, FALSE, 0},
        {"-5", TRUE, TRUE, 0xFFFB},
        {"-32768", TRUE, TRUE, 0x8000},
        {"32767", TRUE, TRUE, 32767},
        {"32768", TRUE, FALSE, 0},
        {"-32769", TRUE, FALSE, 0},
        {"-", TRUE, FALSE, 0},
    };
    dialogHandlers[WM_INITDIALOG] = [&](HWND d, WPARAM, LPARAM) -> BOOL {
        for (const IntCase &c : cases) {
            SetDlgItemText(d, 101, c.text);
            BOOL translated = 2;
            EXPECT_EQ(GetDlgItemInt(d, 101, &translated, c.isSigned), c.value) << c.text;
            EXPECT_EQ(translated, c.translated) << c.text;
        }
        char text[8];
        SetDlgItemInt(d, 101, 65535, FALSE);
        GetDlgItemText(d, 101, text, sizeof text);
        EXPECT_STREQ(text, "65535");
        SetDlgItemInt(d, 101, static_cast<UINT>(-5), TRUE);
        GetDlgItemText(d, 101, text, sizeof text);
        EXPECT_STREQ(text, "-5");
        EXPECT_EQ(GetDlgItemText(d, 101, text, 2), 1);
        EXPECT_STREQ(text, "-");
        EndDialog(d, IDOK);
        return TRUE;
    };
    EXPECT_EQ(Run(), IDOK);
}

TEST_F(DialogTest, ListAndEditMessages) {
    dialogHandlers[WM_INITDIALOG] = [](HWND d, WPARAM, LPARAM) -> BOOL {
        HWND list = GetDlgItem(d, 104);
        EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessage(list, CB_ADDSTRING, 0, Win16FarPointer("uno")), 0);
        EXPECT_EQ(SendMessage(list, CB_ADDSTRING, 0, Win16FarPointer("dos")), 1);
        EXPECT_EQ(SendMessage(list, CB_ADDSTRING, 0, 0), CB_ERR);
        EXPECT_EQ(SendMessage(list, CB_SETCURSEL, 1, 0), 1);
        EXPECT_EQ(HeadlessControlState(104, d).text, "dos");
        EXPECT_EQ(SendMessage(list, CB_SETCURSEL, 2, 0), CB_ERR);
        EXPECT_EQ(SendMessage(list, CB_GETCURSEL, 0, 0), CB_ERR);
        char text[8] = "x";
        EXPECT_EQ(GetDlgItemText(d, 104, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(HeadlessControlState(104, d).entries, (std::vector<std::string>{"uno", "dos"}));
        SetDlgItemText(d, 101, "abcd");
        SendDlgItemMessage(d, 101, EM_SETSEL, 0, MAKELPARAM(1, -1));
        HeadlessControl edit = HeadlessControlState(101, d);
        EXPECT_EQ(edit.selectionStart, 1);
        EXPECT_EQ(edit.selectionEnd, 4);
        SendDlgItemMessage(d, 101, EM_SETSEL, 0, MAKELPARAM(3, 2));
        EXPECT_EQ(HeadlessControlState(101, d).selectionStart, 2);
        EXPECT_EQ(SendDlgItemMessage(d, 999, CB_GETCURSEL, 0, 0), 0);
        EndDialog(d, IDOK);
        return TRUE;
    };
    EXPECT_EQ(Run(), IDOK);
}

TEST_F(DialogTest, MessageBoxesAreAnsweredAndUntitledOnesSayError) {
    EXPECT_EQ(MessageBox(owner, "Uno", nullptr, MB_OK | MB_ICONHAND), IDOK);
    HeadlessAnswerMessageBox(IDCANCEL);
    EXPECT_EQ(MessageBox(0, "Dos", "Titulo", MB_ICONQUESTION), IDCANCEL);
    std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "Uno");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].type, 0x10u);
    EXPECT_EQ(boxes[1].caption, "Titulo");
}

TEST_F(DialogTest, TheFontChooserChangesTheCallersFontOnlyWhenConfirmed) {
    LOGFONT start{};
    start.lfHeight = -13;
    strcpy(start.lfFaceName, "System");
    LOGFONT font = start;
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    EXPECT_FALSE(ChooseFont(&cf)); // nothing picked: cancelled
    LOGFONT picked{};
    picked.lfHeight = -16;
    picked.lfWeight = FW_BOLD;
    strcpy(picked.lfFaceName, "Courier");
    HeadlessPickFont(picked, 120);
    EXPECT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ(font.lfFaceName, "Courier");
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(cf.iPointSize, 120);
    HeadlessCancelFont();
    cf.Flags = CF_SCREENFONTS;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_STREQ(font.lfFaceName, "Courier");
    std::vector<HeadlessFontRequest> requests = HeadlessFontRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].owner, owner);
    EXPECT_STREQ(requests[0].font.lfFaceName, "System");
    EXPECT_EQ(requests[0].font.lfHeight, -13);
    EXPECT_STREQ(requests[2].font.lfFaceName, ""); // not started from the caller's font
    for (DWORD flag : {CF_ENABLEHOOK, CF_ENABLETEMPLATE}) {
        cf.Flags = flag;
        HeadlessPickFont(picked, 100);
        EXPECT_FALSE(ChooseFont(&cf));
    }
    cf.Flags = 0;
    cf.lStructSize = sizeof cf - 1;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(HeadlessFontRequests().size(), 3u);
}

TEST(FarPointer, AddressesGoThereAndBack) {
    static int value;
    int local = 0;
    std::vector<char> block(0x50000);
    EXPECT_EQ(Win16FarPointer(nullptr), 0);
    EXPECT_EQ(Win16FarPointerAddress(0), nullptr);
    EXPECT_EQ(Win16FarPointerAddress(MAKELONG(0, 0xFFFF)), nullptr);
    for (const void *p : {static_cast<const void *>(&value), static_cast<const void *>(&local),
                          static_cast<const void *>("texto")})
        EXPECT_EQ(Win16FarPointerAddress(Win16FarPointer(p)), p);
    for (size_t at = 0; at < block.size(); at += 0x4000)
        EXPECT_EQ(Win16FarPointerAddress(Win16FarPointer(&block[at])), &block[at]) << at;
    LPARAM first = Win16FarPointer(&block[0]), next = Win16FarPointer(&block[1]);
    EXPECT_EQ(next - first, 1); // within one region only the offset differs
}

TEST(LocalHeap, BlocksAreZeroedAndAllOfThemFitIn64Kb) {
    std::vector<HLOCAL> blocks;
    for (HLOCAL h; (h = LocalAlloc(LPTR, 1024)) != 0;)
        blocks.push_back(h);
    ASSERT_EQ(blocks.size(), 63u); // a block costs a little more than its bytes
    for (HLOCAL h : blocks) {
        auto *bytes = static_cast<uint8_t *>(LocalLock(h));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::count(bytes, bytes + 1024, 0), 1024);
        memset(bytes, 0xAA, 1024); // the sanitizer build checks that the whole block is there
    }
    EXPECT_EQ(LocalFree(blocks.back()), 0);
    EXPECT_EQ(LocalLock(blocks.back()), nullptr);
    EXPECT_EQ(LocalFree(blocks.back()), blocks.back());
    blocks.back() = LocalAlloc(LMEM_FIXED, 1024);
    EXPECT_NE(blocks.back(), 0);
    for (HLOCAL h : blocks)
        EXPECT_EQ(LocalFree(h), 0);
    EXPECT_EQ(LocalFree(0), 0);
}

} // namespace
