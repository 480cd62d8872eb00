// The program's dialogs run from a window of the tests' own, which records the cycle's pause
// and resume, with the program's instance, quote count and settings as start-up leaves them.
#pragma once

#include "dialogs.h"
#include "headless.h"
#include "main_window.h"
#include "profile_fixture.h"
#include "program_image.h"
#include "program_start.h"
#include "program_state.h"
#include "quote_layout.h"
#include "resource.h"
#include "user_steps.h"

#include <cstring>

struct CycleMessage {
    UINT message;
    bool dialogOpen;
    bool iniWritten;
};

class DialogTest : public ProfileTest {
  protected:
    static inline std::vector<CycleMessage> cycle;
    HWND window = 0;

    static LRESULT CALLBACK OwnerProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_QUOTE_PAUSE || message == WM_QUOTE_RESUME)
            cycle.push_back({message, HeadlessOpenDialog() != 0, IniExists()});
        return DefWindowProc(w, message, wParam, lParam);
    }
    static inline std::string iniPath;
    static bool IniExists() { return std::filesystem::exists(iniPath); }

    void SetUp() override {
        ProfileTest::SetUp();
        iniPath = ini;
        cycle.clear();
        ASSERT_NE(StartProgramState(), 0);
        strcpy(quoteState.text, "Más vale tarde que nunca.|aRefrán");
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = programInstance;
        wc.lpszClassName = "Dueño";
        ASSERT_NE(RegisterClass(&wc), 0);
        window = CreateWindowEx(WS_EX_TOPMOST, "Dueño", "", MainWindowStyle, 0, 0, 400, 130, 0, 0,
                                programInstance, nullptr);
        ASSERT_NE(window, 0);
        ShowWindow(window, SW_SHOWNA);
        ValidateRect(window, nullptr);
    }
    // The dialogs as the main window's menu opens them, on the program's values. Each run
    // takes every step the user was given: a dialog that never ran leaves them all.
    void ShowConfig() {
        ShowConfigDialog(window, programInstance, displaySettings, quoteState.text);
        EXPECT_TRUE(StepsLeft().empty())
            << "the configuration dialog ended before the user was done";
    }
    void ShowAbout() {
        ShowAboutDialog(window, programInstance, quoteCount);
        EXPECT_TRUE(StepsLeft().empty()) << "the about box ended before the user was done";
    }

    void TearDown() override {
        EXPECT_TRUE(StepsLeft().empty()) << "the dialog ended before the user was done";
        StepsLeft().clear();
        HeadlessSetIdle({});
    }

    static int16_t ClientHeight(HWND w) {
        RECT r;
        GetClientRect(w, &r);
        return r.bottom;
    }
    // Whether the window has a paint waiting: it comes before the timer's tick.
    static bool PaintPending(HWND w) {
        HeadlessSetIdle({});
        SetTimer(w, 99, 1000, nullptr);
        MSG msg{};
        GetMessage(&msg, 0, 0, 0);
        KillTimer(w, 99);
        return msg.message == WM_PAINT;
    }
};
