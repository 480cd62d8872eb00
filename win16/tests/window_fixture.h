// A window of a test class on the headless host, whose procedure records every message and
// can be given a handler for one message.
#pragma once

#include "headless.h"
#include "process.h"
#include "scratch_dir.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

// The bytes of a module that nerc builds from a resource script.
inline std::vector<uint8_t> BuiltModule(const char *script) {
    ScratchDir dir;
    dir.Write("module.rc", script);
    ProcessResult r = RunProcess({.argv = {NERC, "-o", dir / "MODULE.EXE", dir / "module.rc"}},
                                 Streams::Together);
    EXPECT_EQ(r.status, 0) << r.output;
    std::string bytes = ReadFileBytes(dir / "MODULE.EXE");
    return {bytes.begin(), bytes.end()};
}

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class WindowTest : public testing::Test {
  protected:
    ScratchDir scratch; // the runtime folder, where classes are claimed for other processes
    static inline std::vector<Received> received;
    static inline std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        received.push_back({window, message, wParam, lParam});
        auto handler = handlers.find(message);
        if (handler != handlers.end()) return handler->second(window, wParam, lParam);
        return DefWindowProc(window, message, wParam, lParam);
    }

    void SetUp() override {
        setenv("XDG_RUNTIME_DIR", scratch.path.c_str(), 1);
        HeadlessStart();
        received.clear();
        handlers.clear();
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = Procedure;
        wc.lpszClassName = "TestWnd";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void TearDown() override { HeadlessSetIdle({}); }

    // The main window's kind: captioned, sizing frame, system menu, minimize box, topmost.
    static HWND MakeWindow(DWORD style = 0xCE0000, RECT r = {10, 20, 310, 120}) {
        return CreateWindowEx(WS_EX_TOPMOST, "TestWnd", "Prueba", style, r.left, r.top,
                              static_cast<int16_t>(r.right - r.left),
                              static_cast<int16_t>(r.bottom - r.top), 0, 0, 0, nullptr);
    }

    static std::vector<UINT> Messages() {
        std::vector<UINT> m;
        for (const Received &r : received)
            m.push_back(r.message);
        return m;
    }

    static MSG Next() {
        MSG msg{};
        GetMessage(&msg, 0, 0, 0);
        return msg;
    }
};
