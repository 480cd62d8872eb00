// Lines and columns as a terminal shows them, and the locale it runs programs in.
#include "terminal_text.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

int CountColumns(const std::string &line, bool utf8) {
    int columns = 0;
    for (size_t i = 0; i < line.size(); i++) {
        if (line[i] == '\033') {
            i = line.find('m', i);
            if (i == std::string::npos) break;
            continue;
        }
        bool continuation = (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
        if (!utf8 || !continuation) columns++;
    }
    return columns;
}

Command InLocale(Command command, const TestLocale &locale) {
    for (const char *name : {"LANG", "LANGUAGE", "LC_ADDRESS", "LC_COLLATE", "LC_CTYPE",
                             "LC_IDENTIFICATION", "LC_MEASUREMENT", "LC_MESSAGES", "LC_MONETARY",
                             "LC_NAME", "LC_NUMERIC", "LC_PAPER", "LC_TELEPHONE", "LC_TIME"})
        command.unset.push_back(name);
    command.set.push_back("LC_ALL=" + locale.name);
    if (locale.folder.empty()) {
        command.unset.push_back("LOCPATH");
    } else {
        command.set.push_back("LOCPATH=" + locale.folder);
    }
    return command;
}

// Made in a folder of its own and renamed into place, so that test programs running at the
// same time never see half a locale.
const TestLocale *MadeLocale(const std::string &charmap, const std::string &language) {
    static std::map<std::string, std::unique_ptr<TestLocale>> made;
    const std::string name = language + "." + charmap;
    auto found = made.find(name);
    if (found != made.end()) return found->second.get();

    const fs::path folder =
        fs::temp_directory_path() / ("refrano-test-locales-" + std::to_string(getuid()));
    const fs::path locale = folder / name;
    std::error_code ignored;
    if (!fs::exists(locale / "LC_CTYPE") && HaveTool("localedef") &&
        fs::exists("/usr/share/i18n/charmaps/" + charmap + ".gz")) {
        fs::create_directories(folder, ignored);
        const fs::path partial = folder / (name + ".part-" + std::to_string(getpid()));
        // -c: the language names characters this charmap lacks; the rest is made.
        RunProcess({.argv = {"localedef", "-c", "-i", language, "-f", charmap, partial.string()}});
        if (fs::exists(partial / "LC_CTYPE")) fs::rename(partial, locale, ignored);
        fs::remove_all(partial, ignored);
    }
    std::unique_ptr<TestLocale> result;
    if (fs::exists(locale / "LC_CTYPE")) result.reset(new TestLocale{name, folder.string()});
    return (made[name] = std::move(result)).get();
}
