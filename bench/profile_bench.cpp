// The program's history save on the headless host: 700 numbers in 35 keys, written in one
// message as the program writes them, to its settings file with a long comment after them. Each
// write edits the copy of the file the process keeps, so the file's size costs the one synced
// replacement at the end of the message, not a pass over the file at every key.
#include "headless.h"
#include "program_image.h"
#include "quote_history.h"
#include "scratch_dir.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr UINT WM_SAVE = WM_USER;
QuoteHistory History;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SAVE) return DefWindowProc(window, message, wParam, lParam);
    SaveHistory(History);
    return 0;
}

// The usual settings and a full history, then state.range(0) bytes of comment lines.
void SaveFullHistory(benchmark::State &state) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch / "config/refrano");
    std::string comment;
    while (comment.size() < static_cast<size_t>(state.range(0)))
        comment += "; " + std::string(77, '-') + "\n";
    scratch.Write("config/refrano/REFRANO.INI",
                  "[Config]\nSecsVisible=10\nSecsOculto=300\n\n[PosVentana]\nx=100\ny=100\n"
                  "ancho=300\n\n[Ultimas citas]\n\n" +
                      comment);
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", scratch.path.c_str(), 1);
    HeadlessStart();
    WNDCLASS wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = "HistoryBench";
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, "HistoryBench", "", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    History = {};
    int16_t number = 0;
    for (int k = 0; k < HistorySize; ++k)
        RecordQuote(History, ++number);
    SendMessage(window, WM_SAVE, 0, 0); // the keys are there: later saves rewrite their lines
    for (auto _ : state) {
        // A quote shown: the oldest number goes, and every key's numbers move on by one.
        RecordQuote(History, ++number);
        SendMessage(window, WM_SAVE, 0, 0);
    }
    DestroyWindow(window);
}
BENCHMARK(SaveFullHistory)->Arg(0)->Arg(1 << 20)->Arg(3 << 20)->Unit(benchmark::kMillisecond);

} // namespace
