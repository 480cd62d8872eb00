// refrano-coleccion: a user's own quotes, from fortune files, made into a REFRANO.EXE in the
// user's data folder, where refrano and refranod find it before the installed one.
//
//   refrano-coleccion [-o SALIDA] FICHERO...
//
// The module's other resources (menu, dialogs, icons, texts) come from the program's own
// sources, installed beside its collection.
#include "module_build.h"
#include "module_search.h"
#include "source_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr char Program[] = "refrano-coleccion";
constexpr char DataFolder[] = "refrano";
constexpr char ModuleName[] = "REFRANO.EXE";
constexpr char SourcesScript[] = "fuentes/winapp/refrano.rc";
constexpr char DefinitionName[] = "refrano.def";

constexpr char Usage[] = "Uso: refrano-coleccion [-o SALIDA] FICHERO...\n";
constexpr char Help[] =
    "Hace, con las citas de uno o varios ficheros en el formato de fortune (cada cita\n"
    "acabada en una línea con solo \"%\"), el módulo REFRANO.EXE que refrano y refranod\n"
    "leen: por omisión en $XDG_DATA_HOME/refrano (~/.local/share/refrano), donde los dos\n"
    "programas lo encuentran antes que el instalado.\n"
    "\n"
    "Los ficheros pueden estar en UTF-8 o en Latin-1. Las citas que los programas no\n"
    "pueden mostrar (más de 1023 caracteres, caracteres de control, texto que leerían\n"
    "como sus marcas) se omiten con un aviso que nombra fichero y línea.\n"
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
        } else if (a.starts_with("-") && a != "-") {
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
            std::fprintf(stderr, "%s: no puedo crear %s: %s\n", Program, folder.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    return true;
}

void Report(const Diagnostic &d, const char *kind) {
    if (d.line > 0)
        std::fprintf(stderr, "%s:%d: %s%s\n", d.file.c_str(), d.line, kind, d.message.c_str());
    else
        std::fprintf(stderr, "%s: %s%s\n", d.file.c_str(), kind, d.message.c_str());
}

int Build(const Options &o, const char *self) {
    char script[PATH_MAX], folder[PATH_MAX];
    if (!FindModuleFile(self, DataFolder, SourcesScript, script, sizeof script)) {
        std::fprintf(stderr, "%s: no encuentro las fuentes del módulo (%s)\n", Program, script);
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
    Collection quotes;
    Diagnostic d;
    bool written = WriteModule(output, {script, definition, o.files, CollectionKind::Fortune},
                               EarlierOutput::Keep, quotes, d);
    for (const Diagnostic &warning : quotes.warnings)
        Report(warning, "aviso: ");
    if (!written) {
        Report(d, "");
        return 1;
    }
    std::printf("%s: %d %s y %d %s; módulo escrito en %s\n", Program, quotes.quotes,
                quotes.quotes == 1 ? "cita tomada" : "citas tomadas", quotes.skipped,
                quotes.skipped == 1 ? "omitida" : "omitidas", output.c_str());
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
