// The options every program on the layer answers alike: --help, --version, and starting with
// the user's session through an XDG autostart entry; the program's own options, which its help
// lists, go to the program.
#include "standard_options.h"

#include "ansi_text.h"
#include "durable_file.h"
#include "profile_path.h"
#include "program_image.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

struct ProgramFacts {
    std::string name;    // the module's name as written, for people
    std::string command; // in lower case, as it is typed and installed
    std::string summary; // UTF-8
};

ProgramFacts Facts() {
    const ProgramName &name = Win16ProgramName();
    return {AnsiToUtf8(name.module), name.lowerCase, Win16ProgramSummary()};
}

std::string AutostartPath(const ProgramFacts &facts) {
    std::string folder = ConfigFolder();
    return folder.empty() ? "" : folder + "/autostart/" + facts.command + ".desktop";
}

// The program as the session should start it: the path it was started by, made absolute, or
// its bare name when it was found on PATH (so that an upgrade that moves it still works).
std::string ProgramPath(const char *argv0) {
    if (!strchr(argv0, '/')) return argv0;
    return std::filesystem::absolute(argv0).lexically_normal().string();
}

// An Exec value: the path quoted when it holds a character the desktop's command line
// reserves, '%' doubled as field codes want, then backslashes escaped as every string value's
// are. nullopt for a line break, which no value can hold.
std::optional<std::string> ExecValue(std::string_view path) {
    constexpr std::string_view Reserved = " \t\"'\\><~|&;$*?#()`";
    std::string argument;
    bool quoted = path.find_first_of(Reserved) != std::string_view::npos;
    if (quoted) argument += '"';
    for (char c : path) {
        if (quoted && strchr("\"`$\\", c)) argument += '\\';
        argument += c;
    }
    if (quoted) argument += '"';
    std::string value;
    for (char c : argument) {
        if (c == '\n' || c == '\r') return std::nullopt;
        if (c == '%') value += '%';
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

bool IsProgramOption(std::string_view option) {
    for (const ProgramOption &o : Win16ProgramOptions())
        if (option == o.name) return true;
    return false;
}

int PrintHelp(const ProgramFacts &facts) {
    printf("%s: %s\n\n"
           "Uso: %s [línea de órdenes del programa]\n",
           facts.command.c_str(), facts.summary.c_str(), facts.command.c_str());
    for (const ProgramOption &o : Win16ProgramOptions())
        printf("     %s %s\n", facts.command.c_str(), o.name);
    printf("     %s --autostart | --no-autostart | -h | --help | --version\n\n", facts.command.c_str());
    for (const ProgramOption &o : Win16ProgramOptions())
        printf("  %-15s %s\n", o.name, o.help);
    printf("  --autostart     arranca %s al abrir la sesión del escritorio\n"
           "                  (%s)\n"
           "  --no-autostart  deja de arrancarlo al abrir la sesión\n"
           "  -h, --help      muestra esta ayuda\n"
           "  --version       muestra la versión\n",
           facts.command.c_str(), AutostartPath(facts).c_str());
    return 0;
}

int PrintVersion(const ProgramFacts &facts) {
    printf("%s %s\n", facts.command.c_str(), Win16ProgramVersion());
    return 0;
}

int WriteAutostart(const ProgramFacts &facts, const char *argv0) {
    std::string path = AutostartPath(facts);
    std::optional<std::string> exec = ExecValue(ProgramPath(argv0));
    if (path.empty() || !exec) {
        fprintf(stderr, "%s: no hay carpeta de configuración o la ruta del programa no cabe\n",
                facts.command.c_str());
        return 1;
    }
    std::string entry = "[Desktop Entry]\nType=Application\n";
    for (const auto &[key, value] :
         {std::pair<const char *, const std::string &>{"Name", facts.name},
          {"Comment", facts.summary},
          {"Exec", *exec},
          {"Icon", facts.command}})
        entry.append(key).append("=").append(value).append("\n");
    entry += "Terminal=false\n";
    FileIdentity written;
    if (!ReplaceFileDurably(path, entry, &written)) {
        fprintf(stderr, "%s: no se pudo escribir %s\n", facts.command.c_str(), path.c_str());
        return 1;
    }
    printf("%s arrancará al abrir la sesión: %s\n", facts.command.c_str(), path.c_str());
    return 0;
}

int RemoveAutostart(const ProgramFacts &facts) {
    std::string path = AutostartPath(facts);
    std::error_code error;
    if (!path.empty()) std::filesystem::remove(path, error);
    if (error) {
        fprintf(stderr, "%s: no se pudo borrar %s\n", facts.command.c_str(), path.c_str());
        return 1;
    }
    printf("%s ya no arrancará al abrir la sesión\n", facts.command.c_str());
    return 0;
}

} // namespace

std::optional<int> HandleStandardOption(int argc, char **argv) {
    if (argc < 2) return std::nullopt;
    std::string_view option = argv[1];
    // -h is the one short option asked for everywhere; other words with one dash are the
    // program's own command line.
    if (option != "-h" && !option.starts_with("--")) return std::nullopt;
    if (argc == 2 && IsProgramOption(option)) return std::nullopt;
    ProgramFacts facts = Facts();
    if (argc == 2) {
        if (option == "--help" || option == "-h") return PrintHelp(facts);
        if (option == "--version") return PrintVersion(facts);
        if (option == "--autostart") return WriteAutostart(facts, argv[0]);
        if (option == "--no-autostart") return RemoveAutostart(facts);
    }
    fprintf(stderr, "%s: orden no válida: %s (%s --help muestra las opciones)\n",
            facts.command.c_str(), option.data(), facts.command.c_str());
    return 2;
}
