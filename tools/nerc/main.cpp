// nerc: resource script + module definition + quote collection + icons -> a Windows NE file.
//
//   nerc -o OUT.EXE [-d module.def] [-q collection.txt] script.rc
//
// Errors are reported as "file:line: message" with exit status 1, and leave no output file.
#include "module_build.h"

#include <cstdio>
#include <string>

namespace {

struct Options {
    std::string output;
    ModuleSources sources;
};

bool ParseOptions(int argc, char **argv, Options &o) {
    std::string collection;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string *target = a == "-o"   ? &o.output
                              : a == "-d" ? &o.sources.definition
                              : a == "-q" ? &collection
                                          : nullptr;
        if (target) {
            if (++i == argc) return false;
            *target = argv[i];
        } else if (a.starts_with("-") || !o.sources.script.empty()) {
            return false;
        } else {
            o.sources.script = a;
        }
    }
    if (!collection.empty()) o.sources.collections = {collection};
    return !o.output.empty() && !o.sources.script.empty();
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: nerc -o OUT.EXE [-d module.def] [-q collection.txt] script.rc\n");
        return 2;
    }
    Diagnostic d;
    if (WriteModule(o.output, o.sources, EarlierOutput::Remove, d)) return 0;
    std::fprintf(stderr, "%s:%d: %s\n", EscapedForTerminal(d.file).c_str(), d.line,
                 EscapedForTerminal(EnglishMessage(d)).c_str());
    return 1;
}
