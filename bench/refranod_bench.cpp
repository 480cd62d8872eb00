// In-process costs of the console viewer on the REFRANO.EXE of the build: opening and
// indexing the file, listing the whole collection, and the options' filtered draw, quote of the
// day and search.
#include "option_modes.h"
#include "refranod.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

void OpenAndIndex(benchmark::State &state) {
    for (auto _ : state) {
        ResourceFile file;
        StringBlockIndex index;
        if (OpenResourceFile(REFRANO_EXE_PATH, &file) != 0 ||
            LoadStringBlockIndex(&index, &file, ne::StringType) != 0) {
            state.SkipWithError("REFRANO.EXE cannot be read");
            break;
        }
        benchmark::DoNotOptimize(index.count);
        CloseResourceFile(&file);
    }
}
BENCHMARK(OpenAndIndex);

void ListWholeCollection(benchmark::State &state) {
    ResourceFile file;
    StringBlockIndex index;
    FILE *sink = fopen("/dev/null", "w");
    if (sink == nullptr || OpenResourceFile(REFRANO_EXE_PATH, &file) != 0 ||
        LoadStringBlockIndex(&index, &file, ne::StringType) != 0) {
        state.SkipWithError("REFRANO.EXE cannot be read");
    } else {
        static ConsoleOutput out = {.descriptor = fileno(sink), .charset = TerminalCharset::Utf8};
        for (auto _ : state) {
            ListAllQuotes(&file, index, "%", &out);
            FlushConsole(&out);
        }
    }
    CloseResourceFile(&file);
    if (sink != nullptr) fclose(sink);
}
BENCHMARK(ListWholeCollection)->Unit(benchmark::kMillisecond);

// One run of the options, from the command line on, on the open file.
void RunOptions(benchmark::State &state, std::vector<const char *> args) {
    ResourceFile file;
    StringBlockIndex index;
    FILE *sink = fopen("/dev/null", "w");
    args.insert(args.begin(), "refranod");
    char message[OptionMessageSize];
    ConsoleOptions options =
        ReadConsoleOptions(int(args.size()), const_cast<char **>(args.data()), message);
    if (sink == nullptr || options.action == OptionAction::Refused ||
        OpenResourceFile(REFRANO_EXE_PATH, &file) != 0 ||
        LoadStringBlockIndex(&index, &file, ne::StringType) != 0) {
        state.SkipWithError("REFRANO.EXE cannot be read, or the options are refused");
    } else {
        static ConsoleOutput out = {.descriptor = fileno(sink), .charset = TerminalCharset::Utf8};
        for (auto _ : state) {
            if (RunConsoleOptions(&file, index, options, &out) != 0) {
                state.SkipWithError("nothing shown");
                break;
            }
            FlushConsole(&out);
        }
    }
    CloseResourceFile(&file);
    if (sink != nullptr) fclose(sink);
}
BENCHMARK_CAPTURE(RunOptions, random, {"-b"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunOptions, filtered, {"-cR", "-s"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunOptions, today, {"--today"})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunOptions, today_filtered, {"--today", "-cR", "-s"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunOptions, search, {"-m", "corazon"})->Unit(benchmark::kMicrosecond);

} // namespace
