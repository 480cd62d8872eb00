// The program's own image, embedded by the build, read through the resource calls.
#include "headless.h"
#include "main_window.h"
#include "profile_fixture.h"
#include "program_image.h"
#include "program_start.h"
#include "program_state.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <tuple>

namespace {

class ProgramImageTest : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ASSERT_NE(StartProgramState(), 0);
    }
};

std::string Load(UINT id, int16_t size = 256) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    int16_t n = LoadString(programInstance, id, buffer.data(), size);
    EXPECT_EQ(n, static_cast<int16_t>(strlen(buffer.data())));
    return buffer.data();
}

TEST_F(ProgramImageTest, StringsAndTheirCuts) {
    EXPECT_EQ(Load(IDS_CAPTION), "¡Es tiempo de una cita!");
    EXPECT_EQ(Load(IDS_CAPTION, 5), "¡Es ");
    EXPECT_EQ(Load(IDS_CAPTION, 1), "");
    EXPECT_EQ(Load(IDS_BAD_SECONDS), "Introduce un número de segundos válido");
    int count = atoi(Load(IDS_QUOTE_COUNT).c_str());
    ASSERT_GT(count, 1000);
    EXPECT_NE(Load(static_cast<UINT>(count)), "");
    EXPECT_EQ(Load(static_cast<UINT>(count + 1)), "");
    EXPECT_EQ(Load(29999), "");
    EXPECT_EQ(LoadString(0, IDS_CAPTION, nullptr, 10), 0);
}

TEST_F(ProgramImageTest, QuotesLoadThroughTheProgramsStringSource) {
    ASSERT_EQ(quoteCount, atoi(Load(IDS_QUOTE_COUNT).c_str()));
    QuoteStringSource strings = InstanceStrings(programInstance);
    char text[QuoteBufferSize];
    for (int16_t n : {int16_t{1}, quoteCount}) {
        int16_t start = SkipToQuoteStart(strings, n, quoteCount);
        EXPECT_GT(
            LoadQuote(strings, start, quoteCount, text, sizeof text, MissingQuote::LeaveEmpty), 0);
    }
}

TEST_F(ProgramImageTest, EveryIconOfTheProgramIs32By32) {
    for (int id = 1; id <= 38; ++id) {
        HICON icon = LoadIcon(programInstance, MAKEINTRESOURCE(id));
        bool expected = std::ranges::count(GeneralIconTable, id) == 1 ||
                        std::ranges::count(CategoryIconTable, id) == 1;
        ASSERT_EQ(icon != 0, expected) << id;
        if (!icon) continue;
        const IconPixels *pixels = IconImage(icon);
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->width, 32);
        EXPECT_EQ(pixels->height, 32);
        size_t opaque = std::count_if(pixels->argb.begin(), pixels->argb.end(),
                                      [](uint32_t p) { return p >> 24; });
        EXPECT_GT(opaque, 0u) << id;
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_EQ(IconImage(icon), nullptr);
    }
    // Pixels of icons/01-citas.txt: rows from the top, the clear parts transparent.
    HICON program = LoadIcon(programInstance, MAKEINTRESOURCE(IDI_PROGRAM));
    const std::vector<uint32_t> &argb = IconImage(program)->argb;
    EXPECT_EQ(argb[0] >> 24, 0u);
    EXPECT_EQ(argb[1 * 32 + 30], 0xFF000000u); // '0' black
    EXPECT_EQ(argb[2 * 32 + 30], 0xFFC0C0C0u); // '7' light grey
    EXPECT_EQ(argb[5 * 32 + 28], 0xFFFFFFFFu); // 'f' white
    EXPECT_EQ(argb[31 * 32 + 0] >> 24, 0u);
    EXPECT_EQ(LoadIcon(programInstance, MAKEINTRESOURCE(0)), 0);
    EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
}

TEST_F(ProgramImageTest, TheMenuTemplate) {
    auto menu = LoadMenuTemplate(programInstance, "menuppal");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->size(), 2u);
    const MenuTemplateItem &first = (*menu)[0], &help = (*menu)[1];
    EXPECT_EQ(first.text, "&Menu");
    EXPECT_TRUE(first.flags & MF_POPUP);
    ASSERT_EQ(first.items.size(), 4u);
    EXPECT_EQ(first.items[0].text, "&Configuración");
    EXPECT_EQ(first.items[0].id, IDM_CONFIG);
    EXPECT_EQ(first.items[1].text, "&Copiar cita");
    EXPECT_EQ(first.items[1].id, IDM_COPY);
    EXPECT_EQ(first.items[2].text, "");
    EXPECT_EQ(first.items[2].id, 0);
    EXPECT_EQ(first.items[3].text, "Sa&lir");
    EXPECT_EQ(first.items[3].id, IDM_EXIT);
    EXPECT_EQ(help.text, "&Ayuda");
    EXPECT_TRUE(help.flags & MF_HELP);
    ASSERT_EQ(help.items.size(), 1u);
    EXPECT_EQ(help.items[0].text, "A&cerca..");
    EXPECT_EQ(help.items[0].id, IDM_ABOUT);
    EXPECT_FALSE(LoadMenuTemplate(programInstance, "Nothing"));
}

TEST_F(ProgramImageTest, TheDialogTemplates) {
    auto config = LoadDialogTemplate(programInstance, "DlgConfig");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->caption, "Configuración de Refrano");
    EXPECT_EQ(config->pointSize, 8);
    EXPECT_EQ(config->faceName, "MS Sans Serif");
    EXPECT_EQ(config->x, 20);
    EXPECT_EQ(config->cx, 210);
    ASSERT_EQ(config->controls.size(), 16u);
    const DialogTemplateControl &edit = config->controls[1];
    EXPECT_EQ(edit.className, "Edit");
    EXPECT_EQ(edit.id, IDC_VISIBLE);
    EXPECT_EQ(edit.x, 68);
    EXPECT_TRUE(edit.style & WS_TABSTOP);
    EXPECT_EQ(config->controls[5].className, "ComboBox");
    EXPECT_EQ(config->controls[12].text, "&Vale");
    EXPECT_EQ(config->controls[15].className, "ScrollBar");
    auto about = LoadDialogTemplate(programInstance, "DLGACERCA");
    ASSERT_TRUE(about);
    EXPECT_EQ(about->controls[1].className, "Static");
    EXPECT_EQ(about->controls[1].textOrdinal, IDI_PROGRAM);
    EXPECT_EQ(about->controls[5].id, IDC_QUOTE_TOTAL);
}

// Cut and scrambled images: what is read stays inside the bytes (the sanitizer build checks),
// and whatever parses is taken from the bytes that are there.
TEST_F(ProgramImageTest, DamagedImagesAreReadSafely) {
    std::span<const uint8_t> image = Win16EmbeddedImage();
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes(image.begin(), image.end());
        bytes.resize(random() % bytes.size());
        for (int k = 0; k < 20 && !bytes.empty(); ++k)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        HINSTANCE damaged = Win16LoadInstance(bytes);
        char buffer[300];
        for (int id : {1, 17, 255, 1000, IDS_CAPTION})
            LoadString(damaged, static_cast<UINT>(id), buffer, sizeof buffer);
        for (int id = 1; id <= 38; ++id)
            DestroyIcon(LoadIcon(damaged, MAKEINTRESOURCE(id)));
        LoadMenuTemplate(damaged, "MenuPpal");
        LoadDialogTemplate(damaged, "DlgConfig");
        LoadDialogTemplate(damaged, "DlgAcerca");
    }
    EXPECT_EQ(Win16LoadInstance(image.first(100)), 0);
}

} // namespace

namespace {

LRESULT CALLBACK PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ProgramImageTest, TheClassMenuAndIconReachTheWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProcedure;
    wc.hInstance = programInstance;
    wc.hIcon = LoadIcon(programInstance, MAKEINTRESOURCE(IDI_PROGRAM));
    wc.lpszMenuName = "MenuPpal";
    wc.lpszClassName = "RefranoMainWnd";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "RefranoMainWnd", "", 0xCE0000, 0, 0, 300, 100, 0, 0,
                            programInstance, nullptr);
    HeadlessWindow h = HeadlessWindowState(w);
    ASSERT_EQ(h.menu.size(), 2u);
    EXPECT_EQ(h.menu[1].items[0].text, "A&cerca..");
    EXPECT_EQ(h.icon, wc.hIcon);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.bottom, 100 - 2 * HeadlessBorder - HeadlessCaption - HeadlessMenuBar);
    HDC dc = GetDC(w);
    EXPECT_TRUE(DrawIcon(dc, 8, 0, wc.hIcon));
    EXPECT_FALSE(DrawIcon(dc, 8, 0, 0));
    ReleaseDC(w, dc);
    std::vector<HeadlessDrawing> drawn = HeadlessDrawings(w);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, HeadlessDrawing::Icon);
    EXPECT_EQ(drawn[0].x, 8);
    EXPECT_EQ(drawn[0].iconWidth, 32);
    EXPECT_EQ(drawn[0].rect.right, client.right);
}

} // namespace

namespace {

std::vector<std::tuple<UINT, WPARAM, LPARAM>> seen;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENU || message == WM_MENUSELECT || message == WM_COMMAND)
        seen.push_back({message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ProgramImageTest, ChoosingFromTheMenu) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProcedure;
    wc.hInstance = programInstance;
    wc.lpszMenuName = "MenuPpal";
    wc.lpszClassName = "RefranoMainWnd";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "RefranoMainWnd", "", 0xCE0000, 0, 0, 300, 100, 0, 0,
                            programInstance, nullptr);
    seen.clear();
    ASSERT_TRUE(HeadlessUserChoosesMenuItem(w, IDM_ABOUT));
    EXPECT_FALSE(HeadlessUserChoosesMenuItem(w, 99));
    MSG msg;
    GetMessage(&msg, 0, 0, 0);
    DispatchMessage(&msg);
    // The "&Ayuda" popup (highlighted, a popup), then its item (highlighted), then the close.
    const LPARAM popup = MAKELPARAM(MF_HILITE | MF_POPUP, 0), item = MAKELPARAM(MF_HILITE, 0);
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected = {
        {WM_INITMENU, 0, 0},
        {WM_MENUSELECT, 0, popup},
        {WM_MENUSELECT, IDM_ABOUT, item},
        {WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)},
        {WM_COMMAND, IDM_ABOUT, 0}};
    EXPECT_EQ(seen, expected);
    seen.clear();
    // "&Menu" and its three items; the separator before the last is never highlighted.
    HeadlessUserBrowsesMenu(w);
    expected = {{WM_INITMENU, 0, 0},
                {WM_MENUSELECT, 0, popup},
                {WM_MENUSELECT, IDM_CONFIG, item},
                {WM_MENUSELECT, IDM_COPY, item},
                {WM_MENUSELECT, IDM_EXIT, item},
                {WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0)}};
    EXPECT_EQ(seen, expected);
}

} // namespace
