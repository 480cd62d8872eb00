// refrano under the screen savers Debian ships that run without their desktop, on a desktop of
// the tests' own with a session bus of its own: while one is on, the quote does not come; once
// it is off, the quote comes back.
#include "refrano_desktop.h"

namespace {

// A screen saver as its package has it, set (by the files of Configure) to blank the screen
// without graphics, fading or a lock, and asked in its own words whether it is on.
struct RealSaver {
    const char *program;
    std::vector<std::string> start;
    std::string on, off, query; // shell commands
    const char *saysOn, *saysOff;
};

const RealSaver RealSavers[] = {
    {"xscreensaver",
     {"xscreensaver", "-no-splash"},
     "xscreensaver-command -activate",
     "xscreensaver-command -deactivate",
     "xscreensaver-command -time",
     "screen blanked",
     "screen non-blanked"},
    {"mate-screensaver",
     {"mate-screensaver", "--no-daemon"},
     "mate-screensaver-command --activate",
     "mate-screensaver-command --deactivate",
     "mate-screensaver-command --query",
     "The screensaver is active",
     "The screensaver is inactive"},
};

class RefranoScreenSaverTest : public RefranoDesktop,
                               public testing::WithParamInterface<RealSaver> {
  protected:
    Started bus, saver;

    void SetUp() override {
        RefranoDesktop::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char *tool : {GetParam().program, "dbus-daemon"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        bus = Start({"dbus-daemon", "--session", "--nofork", "--print-address"},
                    *scratch / "bus.log");
        ASSERT_TRUE(WaitUntil([&] { return bus.Output().find('\n') != std::string::npos; }))
            << bus.Output();
        setenv("DBUS_SESSION_BUS_ADDRESS", Lines(bus.Output()).front().c_str(), 1);
        Configure();
    }

    void TearDown() override {
        Stop(saver, SIGTERM); // it ends the helpers it started
        RefranoDesktop::TearDown();
        Stop(bus);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    static void Configure() {
        std::ofstream(std::string(getenv("HOME")) + "/.xscreensaver", std::ios::trunc)
            << "mode: blank\nlock: False\nfade: False\nunfade: False\nsplash: False\n";
        std::string settings = std::string(getenv("XDG_CONFIG_HOME")) + "/glib-2.0/settings";
        std::filesystem::create_directories(settings);
        std::ofstream(settings + "/keyfile", std::ios::trunc)
            << "[org/mate/screensaver]\nlock-enabled=false\nmode='blank-only'\n";
    }

    bool Says(const char *words) {
        return WaitUntil([&] { return Tool(GetParam().query).find(words) != std::string::npos; });
    }
};

TEST_P(RefranoScreenSaverTest, TheQuoteWaitsWhileTheSaverIsOnAndComesBackAfter) {
    const RealSaver &s = GetParam();
    saver = StartProcess({.argv = s.start, .set = {"GSETTINGS_BACKEND=keyfile", "NO_AT_BRIDGE=1"}},
                         *scratch / (std::string(s.program) + ".log"));
    ASSERT_TRUE(Says(s.saysOff)) << saver.Output();
    WriteProfile("[Config]\nSecsVisible=1\nSecsOculto=1\n");
    Started &refrano = StartRefrano();
    ASSERT_TRUE(WaitUntil([this] { return GeometryOf(window = WindowNamed(Title)).viewable; }))
        << refrano.Output();

    Tool(s.on);
    ASSERT_TRUE(Says(s.saysOn)) << saver.Output();
    // A quote shown before the saver came on goes at its time; none comes after it.
    ASSERT_TRUE(WaitUntil([this] { return !GeometryOf(window).viewable; }));
    WindowEvents events(window, *scratch / (std::string(s.program) + ".xev"));
    EXPECT_FALSE(WaitUntil([&] { return events.Count("MapNotify") > 0; }, 4000))
        << "shown under " << s.program;

    Tool(s.off);
    ASSERT_TRUE(Says(s.saysOff)) << saver.Output();
    EXPECT_TRUE(WaitUntil([&] { return events.Count("MapNotify") > 0; }))
        << "not shown after " << s.program << "\n"
        << refrano.Output();
}

INSTANTIATE_TEST_SUITE_P(Debian, RefranoScreenSaverTest, testing::ValuesIn(RealSavers),
                         [](const testing::TestParamInfo<RealSaver> &info) {
                             std::string name = info.param.program;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
