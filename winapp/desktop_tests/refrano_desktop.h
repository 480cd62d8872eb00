// refrano itself on the tests' desktop: copies started as processes, its settings file written
// before and read after, and what each copy said checked for the sanitizers' reports at the end.
#pragma once

#include "desktop.h"

#include <deque>
#include <filesystem>
#include <fstream>

inline constexpr char Title[] = "¡Es tiempo de una cita!";

class RefranoDesktop : public Desktop {
  protected:
    std::deque<Started> started; // a copy stays where it is while more start
    std::string window;

    void TearDown() override {
        for (Started &p : started) {
            if (p.pid > 0) kill(p.pid, SIGCONT); // a copy that a test stopped
            Stop(p);
            std::string said = p.Output();
            EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
            EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
        }
    }

    static std::string ProfileFolder() {
        return std::string(getenv("XDG_CONFIG_HOME")) + "/refrano";
    }
    static std::string ProfilePath() { return ProfileFolder() + "/REFRANO.INI"; }

    static void WriteProfile(const std::string &text) {
        std::filesystem::create_directories(ProfileFolder());
        std::ofstream(ProfilePath(), std::ios::binary | std::ios::trunc) << text;
    }

    static std::string Profile() { return ReadFileBytes(ProfilePath()); }

    // A value of the settings file, empty when it is not there.
    static std::string Key(const char *section, const char *key) {
        std::string text = Profile(), header = std::string("[") + section + "]";
        size_t at = text.find(header);
        if (at == std::string::npos) return "";
        for (const std::string &line : Lines(text.substr(at + header.size()))) {
            if (!line.empty() && line[0] == '[') break;
            if (line.rfind(std::string(key) + "=", 0) == 0) return line.substr(strlen(key) + 1);
        }
        return "";
    }

    // A copy of refrano; program names another file of the same program (a copy elsewhere).
    Started &StartRefrano(const std::string &arguments = "", const std::string &program = REFRANO) {
        std::vector<std::string> argv{program};
        if (!arguments.empty()) argv.push_back(arguments);
        started.push_back(
            Start(argv, *scratch / ("refrano" + std::to_string(started.size()) + ".log")));
        return started.back();
    }
};
