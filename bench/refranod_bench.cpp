// In-process costs of the console viewer on the REFRANO.EXE of the build: opening and
// indexing the file, and listing the whole collection.
#include "refranod.h"

#include <benchmark/benchmark.h>
#include <cstdio>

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
        static ConsoleOutput out = {.stream = sink, .charset = TerminalCharset::Utf8};
        for (auto _ : state) {
            ListAllQuotes(&file, index, "%", &out);
            FlushConsole(&out);
        }
    }
    CloseResourceFile(&file);
    if (sink != nullptr) fclose(sink);
}
BENCHMARK(ListWholeCollection)->Unit(benchmark::kMillisecond);

} // namespace
