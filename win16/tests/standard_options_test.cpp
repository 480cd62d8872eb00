// The options the layer's main answers for every program, run as processes of a test program:
// what they print, that the program never starts for them, and the session's autostart entry.
#include "process.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string EntryProgram = ENTRY_PROGRAM;
const std::string Started = "WinMain [";

// The test program, under the name argv0, with a home and no configuration folder but the
// variables given.
ProcessResult RunEntry(const ScratchDir &home, std::vector<std::string> arguments,
                       std::vector<std::string> set = {}, std::string argv0 = EntryProgram) {
    Command command;
    command.argv = {std::move(argv0)};
    command.argv.insert(command.argv.end(), arguments.begin(), arguments.end());
    command.program = EntryProgram;
    command.set = std::move(set);
    command.set.push_back("HOME=" + home.path.string());
    command.unset = {"XDG_CONFIG_HOME", "DISPLAY"};
    return RunProcess(command);
}

// The help names the program by its module and says what it is in the program's own line, not
// in the module's description.
TEST(StandardOptions, HelpAndVersionSpeakForTheProgramAndTheProgramNeverStarts) {
    ScratchDir home;
    ProcessResult help = RunEntry(home, {"--help"});
    EXPECT_EQ(help.status, 0);
    ProcessResult shortHelp = RunEntry(home, {"-h"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.output, help.output);
    EXPECT_EQ(help.output.rfind("prueba: Un programa para probar la capa\n", 0), 0) << help.output;
    for (const char *option : {"--autostart", "--no-autostart", "--help", "--version"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // The program's own options, each with its line.
    EXPECT_NE(help.output.find("\n     prueba --saluda\n     prueba --despide\n"),
              std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find("\n  --saluda        saluda a la copia en marcha\n"),
              std::string::npos)
        << help.output;
    EXPECT_NE(help.output.find(home / ".config/autostart/prueba.desktop"), std::string::npos)
        << help.output;
    EXPECT_EQ(help.output.find(Started), std::string::npos);

    ProcessResult version = RunEntry(home, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "prueba " PROGRAM_VERSION "\n");
    EXPECT_TRUE(std::filesystem::is_empty(home.path)) << "an option left a file behind";
}

struct CommandLineCase {
    std::vector<std::string> arguments;
    int status;
    std::string output;
};

TEST(StandardOptions, AnythingElseIsTheProgramsCommandLineAndAWrongOptionIsRefused) {
    const CommandLineCase cases[] = {
        {{}, 7, "WinMain []\n"},
        {{"12"}, 7, "WinMain [12]\n"},
        {{"-5", "--help"}, 7, "WinMain [-5 --help]\n"}, // an option only in the first place
        {{"/b"}, 7, "WinMain [/b]\n"},
        {{"--saluda"}, 7, "WinMain [--saluda]\n"}, // the program's own options reach it
        {{"--despide"}, 7, "WinMain [--despide]\n"},
        {{"--saluda", "3"}, 2, ""}, // alone
        {{"--salud"}, 2, ""},
        {{"--otra"}, 2, ""},
        {{"--help", "3"}, 2, ""},
        {{"-h", "3"}, 2, ""},
        {{"-hh"}, 7, "WinMain [-hh]\n"},
        {{"--"}, 2, ""},
    };
    ScratchDir home;
    for (const CommandLineCase &c : cases) {
        ProcessResult r = RunEntry(home, c.arguments);
        std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.output, c.output) << shown;
        if (c.status == 2) {
            EXPECT_NE(r.errors.find("--help"), std::string::npos) << r.errors;
        }
    }
}

TEST(StandardOptions, AutostartWritesTheSessionsEntryAndNoAutostartRemovesIt) {
    ScratchDir home;
    const std::string entry = home / "conf/autostart/prueba.desktop";
    const std::string config = "XDG_CONFIG_HOME=" + (home / "conf");
    ProcessResult on = RunEntry(home, {"--autostart"}, {config});
    ASSERT_EQ(on.status, 0) << on.errors;
    EXPECT_EQ(on.output.find(Started), std::string::npos);
    EXPECT_EQ(ReadFileBytes(entry), "[Desktop Entry]\nType=Application\nName=PRUEBA\n"
                                    "Comment=Un programa para probar la capa\nExec=" +
                                        EntryProgram + "\nIcon=prueba\nTerminal=false\n");
    if (HaveTool("desktop-file-validate")) {
        ProcessResult valid = RunProcess({{"desktop-file-validate", entry}}, Streams::Together);
        EXPECT_EQ(valid.status, 0) << valid.output;
        EXPECT_EQ(valid.output, "");
    }
    ASSERT_EQ(RunEntry(home, {"--no-autostart"}, {config}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(std::filesystem::exists(home / "conf/autostart")); // the user's, not ours
    EXPECT_EQ(RunEntry(home, {"--no-autostart"}, {config}).status, 0) << "already gone is fine";
}

TEST(StandardOptions, AutostartFollowsHomeWhenTheConfigurationFolderIsUnsetOrRelative) {
    for (std::vector<std::string> set :
         {std::vector<std::string>{}, std::vector<std::string>{"XDG_CONFIG_HOME=conf"}}) {
        ScratchDir home;
        ASSERT_EQ(RunEntry(home, {"--autostart"}, set).status, 0);
        EXPECT_TRUE(std::filesystem::exists(home / ".config/autostart/prueba.desktop"));
    }
}

struct ExecCase {
    std::string argv0;
    std::string exec; // what the entry's Exec line holds after "Exec="
};

// The session runs the program the way it was started: from PATH by its bare name, else by
// its absolute path, quoted as desktop entries want when it holds a blank or a '%'.
TEST(StandardOptions, TheEntryStartsTheProgramAsItWasStarted) {
    ScratchDir home;
    std::filesystem::create_directories(home / "mis programas/100%");
    std::filesystem::create_symlink(EntryProgram, home / "mis programas/100%/prueba");
    std::filesystem::create_directories(home / "bin");
    std::filesystem::create_symlink(EntryProgram, home / "bin/prueba");
    const ExecCase cases[] = {
        {"prueba", "prueba"},
        {home / "bin/prueba", home / "bin/prueba"},
        {home / "mis programas/100%/prueba", "\"" + (home / "mis programas/100%%/prueba") + "\""},
    };
    for (const ExecCase &c : cases) {
        std::string config = "XDG_CONFIG_HOME=" + (home / "conf");
        Command command{{c.argv0, "--autostart"}, EntryProgram};
        command.directory = home.path;
        command.set = {config};
        ASSERT_EQ(RunProcess(command).status, 0) << c.argv0;
        std::string entry = ReadFileBytes(home / "conf/autostart/prueba.desktop");
        EXPECT_NE(entry.find("\nExec=" + c.exec + "\n"), std::string::npos) << entry;
    }
    Command relative{{"bin/prueba", "--autostart"}, EntryProgram};
    relative.directory = home.path;
    relative.set = {"XDG_CONFIG_HOME=" + (home / "conf")};
    ASSERT_EQ(RunProcess(relative).status, 0);
    EXPECT_NE(ReadFileBytes(home / "conf/autostart/prueba.desktop")
                  .find("\nExec=" + (home / "bin/prueba") + "\n"),
              std::string::npos);
}

} // namespace
