// refrano-coleccion: a user's own quotes, from fortune files, made into a REFRANO.EXE in the
// user's data folder, where refrano and refranod find it before the installed one.
//
//   refrano-coleccion [-o SALIDA] FICHERO|CARPETA...
//
// The module's other resources (menu, dialogs, icons, texts) come from the program's own
// sources, installed beside its collection.
#include "fortune_collection.h"
#include "input_files.h"
#include "module_build.h"
#include "module_search.h"
#include "source_file.h"
#include "spanish_messages.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char Program[] = "refrano-coleccion";
constexpr char DataFolder[] = "refrano";
constexpr char ModuleName[] = "REFRANO.EXE";
constexpr char SourcesScript[] = "fuentes/winapp/refrano.rc";
constexpr char DefinitionName[] = "refrano.def";

constexpr char Usage[] = "Uso: refrano-coleccion [-o SALIDA] FICHERO|CARPETA...\n";
constexpr char Help[] =
    "Hace, con las citas de uno o varios ficheros en el formato de fortune (cada cita\n"
    "acabada en una línea con solo \"%\"), el módulo REFRANO.EXE que refrano y refranod\n"
    "leen: por omisión en $XDG_DATA_HOME/refrano (~/.local/share/refrano), donde los dos\n"
    "programas lo encuentran antes que el instalado.\n"
    "\n"
    "Una carpeta se lee con sus subcarpetas, en el orden de los nombres, sin los índices\n"
    "de strfile (.dat), los enlaces .u8, los ficheros ocultos ni las copias de respaldo (~).\n"
    "Los ficheros pueden estar en UTF-8 o en Latin-1. Una cita cuya última línea es\n"
    "blancos, \"--\" o una raya y un nombre lleva ese nombre como autor. Las citas que los\n"
    "programas no pueden mostrar (más de 1023 caracteres, caracteres de control, texto\n"
    "que leerían como sus marcas) se omiten: un aviso por cada clase dice cuántas y dónde\n"
    "empieza la primera.\n"
    "\n"
    "  -o SALIDA    escribe el módulo en SALIDA\n"
    "  -h, --help   muestra esta ayuda\n"
    "  --version    muestra la versión\n";

enum class Mode { Build, Help, Version, Usage };

struct Options {
    Mode mode = Mode::Build;
    std::string output;
    std::vector<std::string> files;
};

Options ParseOptions(int argc, char **argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") return {Mode::Help, {}, {}};
        if (a == "--version") return {Mode::Version, {}, {}};
        if (a == "-o" && i + 1 < argc) {
            o.output = argv[++i];
        } else if (a == "--") {
            o.files.insert(o.files.end(), argv + i + 1, argv + argc);
            break;
        } else if (a.starts_with("-")) {
            return {Mode::Usage, {}, {}};
        } else {
            o.files.push_back(a);
        }
    }
    if (o.files.empty()) o.mode = Mode::Usage;
    return o;
}

// Makes the folders on the way to the module's folder, private as the user's data folder is.
bool MakeFolders(const std::string &file) {
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
        std::string folder = file.substr(0, at);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "%s: no puedo crear %s: %s\n", Program,
                         EscapedForTerminal(folder).c_str(), SpanishCause(errno).c_str());
            return false;
        }
    }
    return true;
}

// Every quote of the files, with what they met counted in report.
bool ReadQuotes(const std::vector<std::string> &files, Collection &quotes, FortuneReport &report,
                Diagnostic &d) {
    for (const std::string &file : files)
        if (!ReadFortuneFile(file, quotes, report, d)) return false;
    return quotes.quotes > 0 || Fail(d, files.back(), Problem::NoQuoteLeft);
}

int Build(const Options &o, const char *self) {
    char script[PATH_MAX], folder[PATH_MAX];
    if (!FindModuleFile(self, DataFolder, SourcesScript, script, sizeof script)) {
        std::fprintf(stderr, "%s: no encuentro las fuentes del módulo (%s)\n", Program,
                     EscapedForTerminal(script).c_str());
        return 1;
    }
    // The module definition of the same sources, beside the script.
    std::string definition = DirectoryOf(script) + DefinitionName;
    std::string output = o.output;
    if (output.empty()) {
        if (!UserDataFolder(DataFolder, folder, sizeof folder)) {
            std::fprintf(stderr, "%s: no sé cuál es la carpeta de datos del usuario\n", Program);
            return 1;
        }
        output = std::string(folder) + "/" + ModuleName;
        if (!MakeFolders(output)) return 1;
    }
    const InputFiles inputs = ListInputFiles(o.files);
    FortuneReport report;
    int taken = 0;
    Diagnostic d;
    const CollectionReader read = [&](const std::vector<std::string> &files, Collection &quotes,
                                      Diagnostic &failure) {
        bool ok = ReadQuotes(files, quotes, report, failure);
        taken = quotes.quotes;
        return ok;
    };
    bool written =
        inputs.files.empty()
            ? Fail(d, o.files.back(), Problem::NoQuoteLeft)
            : WriteModule(output, {script, definition, inputs.files, read}, EarlierOutput::Keep, d);
    // One write for all the warnings, however many quotes met them.
    std::string errors = SpanishWarnings(report, Program);
    if (!written) errors += std::string(Program) + ": " + SpanishMessage(d) + "\n";
    std::fputs(errors.c_str(), stderr);
    if (!written) return 1;
    std::fputs(SpanishSummary(inputs, taken, report.skipped, output, Program).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    Options o = ParseOptions(argc, argv);
    switch (o.mode) {
    case Mode::Help:
        std::printf("%s\n%s", Usage, Help);
        return 0;
    case Mode::Version:
        std::printf("%s %s\n", Program, REFRANO_VERSION);
        return 0;
    case Mode::Usage:
        std::fprintf(stderr, "%sMás información: refrano-coleccion --help\n", Usage);
        return 2;
    case Mode::Build:
        break;
    }
    return Build(o, argc > 0 ? argv[0] : nullptr);
}
