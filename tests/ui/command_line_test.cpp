// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/command_line.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace zarvo {
namespace {

using Action = CommandLine::Action;

// One command line and what it must lead to. The test reads ports only when action is Run and
// textPart only otherwise, so a value put in the wrong one of the two would go unchecked.
struct Row {
    QStringList arguments;
    Action action;
    QStringList ports;  // for Run
    QString textPart;   // for the others: a piece of what is printed
};

// googletest finds this by argument-dependent lookup, so it has to stay in Row's namespace. An
// empty list would print as nothing, hence the words for it.
void PrintTo(const Row& row, std::ostream* os) {
    *os << (row.arguments.isEmpty() ? "no arguments" : row.arguments.join(' ').toStdString());
}

class ParseCommandLine : public ::testing::TestWithParam<Row> {};

TEST_P(ParseCommandLine, GivesTheActionAndThePortsInOrder) {
    const Row& row = GetParam();
    // The rows start with the first option: parseCommandLine takes the arguments without the
    // program name.
    const CommandLine line = parseCommandLine(row.arguments);
    EXPECT_EQ(line.action, row.action);
    if (row.action == Action::Run) {
        // Compares the whole list, so number and order count too: "--port COM7 --port=ttyUSB0
        // --port COM2" must give COM7, ttyUSB0, COM2, whichever way each was written.
        EXPECT_EQ(line.options.ports, row.ports);
    } else {
        // Only a piece is looked for, so the text around it can change without touching the table.
        // The full text is printed on a failure.
        EXPECT_TRUE(line.text.contains(row.textPart)) << line.text.toStdString();
    }
}

// Between help and version the first one given decides: "-h --version" is Help, "--version -h" is
// Version. An option that takes no value refuses one, and the error quotes the name without it:
// "-reverse=1" is reported as «-reverse».
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseCommandLine,
    ::testing::Values(
        Row{{}, Action::Run, {}, {}}, Row{{"--port", "/tmp/ptyA"}, Action::Run, {"/tmp/ptyA"}, {}},
        Row{{"--port", "COM7", "--port=ttyUSB0", "--port", "COM2"},
            Action::Run,
            {"COM7", "ttyUSB0", "COM2"},
            {}},
        // A name that looks like an option is still the name: --port always takes the next.
        Row{{"--port", "--help"}, Action::Run, {"--help"}, {}},
        Row{{"--help"}, Action::Help, {}, "--port ИМЯ"}, Row{{"-h"}, Action::Help, {}, "--version"},
        Row{{"--port", "COM1", "--version"}, Action::Version, {}, "ZARVO 3.20"},
        Row{{"-v"}, Action::Version, {}, "ZARVO 3.20"},
        Row{{"-h", "--version"}, Action::Help, {}, "--port ИМЯ"},
        Row{{"--version", "-h"}, Action::Version, {}, "ZARVO 3.20"},
        // A fault decides over --help and --version, as in Qt's own parsing.
        Row{{"--version", "--bogus"}, Action::Error, {}, "«--bogus»"},
        Row{{"--port"}, Action::Error, {}, "--port"}, Row{{"--port="}, Action::Error, {}, "--port"},
        Row{{"--port", ""}, Action::Error, {}, "--port"},
        Row{{"--speed", "9600"}, Action::Error, {}, "«--speed»"},
        // Qt's own options are left to QApplication.
        Row{{"-platform", "offscreen"}, Action::Run, {}, {}},
        Row{{"-style", "fusion", "--port", "COM1", "-reverse", "-style=windows"},
            Action::Run,
            {"COM1"},
            {}},
        Row{{"-style"}, Action::Error, {}, "«-style»"},
        Row{{"-reverse=1"}, Action::Error, {}, "«-reverse»"},
        Row{{"--help=all"}, Action::Error, {}, "«--help»"},
        Row{{"-platfrom", "xcb"}, Action::Error, {}, "«-platfrom»"},
        Row{{"COM3"}, Action::Error, {}, "«COM3»"},
        Row{{"--bogus", "--help"}, Action::Error, {}, "zarvo --help"}),
    ::zarvo::test::CaseName());

TEST(ParseCommandLine, ResetSettingsIsANormalRunThatForgets) {
    // The default comes first, so that the true below can only be due to the option.
    EXPECT_FALSE(parseCommandLine({"--port", "COM1"}).options.resetSettings);
    const CommandLine line = parseCommandLine({"--reset-settings", "--port", "COM1"});
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_TRUE(line.options.resetSettings);
    // The option takes no value: the "--port" after it is still read as an option and COM1 is not
    // lost.
    EXPECT_EQ(line.options.ports, QStringList{"COM1"});
    EXPECT_TRUE(parseCommandLine({"--help"}).text.contains("--reset-settings"));
}

// Unlike --port, which collects names when repeated, --test accepts a single value, written after
// a space or after "=".
TEST(ParseCommandLine, TestNamesTheRecordFileOnce) {
    EXPECT_TRUE(parseCommandLine({}).options.testPath.isEmpty());
    const CommandLine line = parseCommandLine({"--test", "site.jsonl", "--port", "COM1"});
    EXPECT_EQ(line.action, Action::Run);
    EXPECT_EQ(line.options.testPath, QStringLiteral("site.jsonl"));
    EXPECT_EQ(parseCommandLine({"--test=a.jsonl"}).options.testPath, QStringLiteral("a.jsonl"));
    // The three faults are a missing value, an empty value and a second --test. Each error has to
    // name the option.
    for (const QStringList& wrong : {QStringList{"--test"}, QStringList{"--test", ""},
                                     QStringList{"--test", "a", "--test", "b"}}) {
        const CommandLine refused = parseCommandLine(wrong);
        EXPECT_EQ(refused.action, Action::Error) << wrong.join(' ').toStdString();
        EXPECT_TRUE(refused.text.contains("--test")) << refused.text.toStdString();
    }
    EXPECT_TRUE(parseCommandLine({"--help"}).text.contains("--test ФАЙЛ"));
}

// Without a display the window says so in Russian before Qt's platform fails.
TEST(GraphicalSession, IsAPlatformOrAnXOrWaylandDisplay) {
    // The three strings are passed to the function as arguments, so a row sets its own session and
    // the test leaves the environment alone.
    struct Case {
        QStringList arguments;
        const char* platform;
        const char* display;
        const char* wayland;
        bool has;
    };
    // One sign of a session is enough, and each true row has exactly one. The platform may also
    // come from the arguments, with one dash or two, as the next argument or after "="; "--port
    // COM1" does not count as one.
    const Case cases[] = {
        {{}, "", "", "", false},
        {{"--port", "COM1"}, "", "", "", false},
        {{}, "", ":0", "", true},
        {{}, "", "", "wayland-0", true},
        {{}, "offscreen", "", "", true},
        {{"-platform", "offscreen"}, "", "", "", true},
        {{"--platform=vnc"}, "", "", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasGraphicalSession(c.arguments, c.platform, c.display, c.wayland), c.has)
            << c.arguments.join(' ').toStdString() << " " << c.platform << c.display << c.wayland;
    }
    const QString text = noGraphicalSessionText();
    EXPECT_TRUE(text.contains("графический сеанс")) << text.toStdString();
    EXPECT_TRUE(text.contains("zarvo-sim --live")) << "the demo without a controller";
}

TEST(ParseCommandLine, VersionIsTheTitleLine) {
    // Compared whole, with the line break at the end, where the table above asks only for a piece
    // of the text.
    EXPECT_EQ(parseCommandLine({"--version"}).text, "ZARVO 3.20\n");
}

// runCommandLine hands argv to the start untouched, so that the application object sees the
// same arguments, and reports --help, --version and errors by exit codes without starting.
TEST(RunCommandLine, StartsOnlyForANormalRunAndGivesExitCodes) {
    // The lambda below captures nothing, so what it records has to be in static variables. started
    // is set back for each case; seen is not, and the last check relies on that.
    static CommandLineOptions seen;
    static int started;
    const RunApplication run = [](int& argc, char** argv, const CommandLineOptions& options) {
        ++started;
        seen = options;
        // Holds for "zarvo --port /tmp/x", the one case that may start; a start by any other case
        // would fail here as well.
        EXPECT_EQ(argc, 3);
        EXPECT_STREQ(argv[0], "zarvo");
        // Differs from the codes 0 and 2 that are given without a start, so a 7 can only have been
        // passed on from here.
        return 7;
    };
    struct Case {
        std::vector<const char*> argv;
        int exitCode;
        int starts;
    };
    const Case cases[] = {
        {{"zarvo", "--port", "/tmp/x"}, 7, 1},
        {{"zarvo", "--version"}, 0, 0},
        {{"zarvo", "--help"}, 0, 0},
        {{"zarvo", "--what"}, 2, 0},
    };
    for (const Case& c : cases) {
        started = 0;
        std::vector<char*> argv;
        // argv is an array of char*, as in main, so the const is cast away. The pointers still
        // lead to string literals, which must not be written to.
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        // Counted from the case and not from the copy, so the closing null is left out: "zarvo
        // --help" gives argc 2 with three pointers in the array.
        int argc = static_cast<int>(c.argv.size());
        EXPECT_EQ(runCommandLine(argc, argv.data(), run), c.exitCode) << c.argv[1];
        EXPECT_EQ(started, c.starts) << c.argv[1];
    }
    // Still the options of the first case, since none of the later ones starts the application.
    EXPECT_EQ(seen.ports, QStringList{"/tmp/x"});
}

}  // namespace
}  // namespace zarvo
