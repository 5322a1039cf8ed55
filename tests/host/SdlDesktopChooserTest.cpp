// The desktop's file chooser (zenity) as the SDL host starts it: the
// argument list it builds, the real start of a stand-in program on PATH that
// records its arguments and answers as zenity would, and how a printed path
// is made final.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/sdl/SdlDesktopChooser.h"
#include "tests/support/TestFiles.h"

namespace tevra::host::sdl {
namespace {

namespace fs = std::filesystem;

// A folder of its own, put first on PATH, where a stand-in "zenity" lives.
class FakeZenity : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        const char* display = std::getenv("DISPLAY");
        hadDisplay_ = display != nullptr;
        oldDisplay_ = display ? display : "";
        setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        unsetenv("TEVRA_BUILTIN_CHOOSER");
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
        else unsetenv("DISPLAY");
    }
    // A script that writes each argument on its own line to argv.txt, then
    // runs `then` (which prints the answer and exits).
    void Install(const std::string& then) {
        const fs::path script = folder_ / "zenity";
        // Each argument is printed on its own line through "$@", so Recorded() gives back exactly
        // what the process received.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (folder_ / "argv.txt").string() << "'\n"
                              << then << "\n";
        // Without the execute bit the script could not be started as a program.
        chmod(script.c_str(), 0755);
    }
    std::vector<std::string> Recorded() const {
        std::ifstream in(folder_ / "argv.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    testsupport::TempFolder folder_{"tevra-zenity"};
    std::string oldPath_, oldDisplay_;
    bool hadDisplay_ = false;
};

const FileDialog Snapshot{"Carica snapshot", "Snapshot (*.SNA)", "*.sna", "SNA", true};

TEST(DesktopChooserArguments, OpenAndSaveLists) {
    // Each letter of a pattern becomes a bracket of both cases, so the filter ignores case. The
    // folder gets a trailing slash.
    EXPECT_EQ(DesktopChooserArguments(Snapshot, false, "/home/u/giochi"),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Carica snapshot",
                                        "--file-filter=Snapshot (*.SNA) | *.[sS][nN][aA]",
                                        "--filename=/home/u/giochi/"}));
    // Several patterns, a "*.*" entry, a '|' in the name, no title, saving.
    const FileDialog many{"", "Nastri | suoni", "*.tap; *.*", "", false};
    // A '|' in the filter name becomes '/', because " | " separates the name from the patterns.
    // "*.*" becomes "*". Saving adds --save before --filename. A folder that already ends in '/'
    // doesn't get a second one.
    EXPECT_EQ(DesktopChooserArguments(many, true, "/tmp/"),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Salva con nome",
                                        "--file-filter=Nastri / suoni | *.[tT][aA][pP] *", "--save",
                                        "--filename=/tmp/"}));
    // No pattern: no filter at all.
    const FileDialog any{"Apri file", "", "", "", false};
    // With no patterns, no --file-filter argument is produced at all.
    const auto args = DesktopChooserArguments(any, false, "/x");
    EXPECT_EQ(args, (std::vector<std::string>{"zenity", "--file-selection", "--title=Apri file", "--filename=/x/"}));
}

TEST(DesktopChooserFinish, ExtensionLimitAndExistence) {
    const testsupport::TempFolder folder("tevra-finish");
    std::ofstream(folder / "LEGGIMI") << "x";
    std::ofstream(folder / "gioco.sna") << "x";
    const std::string f = folder.string();
    const FileDialog save{"Salva snapshot", "Snapshot (*.SNA)", "*.sna", "SNA", false};
    // Unlike typed names, an existing file picked without an extension is taken as it is
    // (LEGGIMI). A missing file gets the default extension and a message that starts with its bare
    // name. An empty path field means the path is not checked.
    struct Case {
        std::string printed;
        const FileDialog* dialog;
        bool save;
        std::string path;
        std::string problemStart;  // empty: accepted
    } cases[] = {
        {f + "/nuovo", &save, true, f + "/nuovo.SNA", ""},
        {f + "/nuovo.z80", &save, true, f + "/nuovo.z80", ""},
        {f + "/gioco.sna", &Snapshot, false, f + "/gioco.sna", ""},
        {f + "/LEGGIMI", &Snapshot, false, f + "/LEGGIMI", ""},  // exists as picked
        {f + "/manca", &Snapshot, false, f + "/manca.SNA", "manca.SNA\nFile non trovato."},
        {f + "/" + std::string(500 - f.size() - 5, 'a'), &save, true, "", ""},  // 500 with ".SNA"
        {f + "/" + std::string(501 - f.size() - 5, 'a'), &save, true, "", "/"},  // 501
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed.substr(0, 80));
        const DesktopChoice choice = FinishDesktopChoice(c.printed, *c.dialog, c.save);
        if (!c.path.empty()) {
            EXPECT_EQ(choice.path, c.path);
        }
        if (c.problemStart.empty()) {
            EXPECT_EQ(choice.problem, "");
            EXPECT_LE(choice.path.size(), 500u);
        } else {
            // rfind with position 0 succeeds only at the start, so this checks that the message
            // begins with problemStart.
            EXPECT_EQ(choice.problem.rfind(c.problemStart, 0), 0u) << choice.problem;
        }
    }
    EXPECT_NE(FinishDesktopChoice(cases[6].printed, save, true).problem.find("troppo lungo"), std::string::npos);
}

TEST_F(FakeZenity, WantedOnlyWithProgramDisplayAndNoOverride) {
    EXPECT_FALSE(DesktopChooserWanted());  // not installed yet
    Install("exit 1");
    EXPECT_TRUE(DesktopChooserWanted());
    // Only the value "1" turns the desktop chooser off; "0" leaves it on.
    setenv("TEVRA_BUILTIN_CHOOSER", "1", 1);
    EXPECT_FALSE(DesktopChooserWanted());
    setenv("TEVRA_BUILTIN_CHOOSER", "0", 1);
    EXPECT_TRUE(DesktopChooserWanted());
    unsetenv("DISPLAY");
    EXPECT_FALSE(DesktopChooserWanted());
}

TEST_F(FakeZenity, ArgumentsArriveUnchangedAndTheAnswerIsRead) {
    // Characters a shell would act on reach the program as they are.
    Install("printf '%s\\n' '/home/u/a b$(x);c.sna'");
    const FileDialog odd{"T'itolo \"$HOME\" `id`; x", "Snap (*.SNA)", "*.sna", "SNA", true};
    const auto args = DesktopChooserArguments(odd, false, "/home/u/dir with space");
    // The callback is polled while the program runs. Returning false never asks the program to
    // end.
    const DesktopAnswer answer = RunDesktopChooser(args, [] { return false; });
    EXPECT_EQ(answer.outcome, DesktopOutcome::Chosen);
    EXPECT_EQ(answer.path, "/home/u/a b$(x);c.sna");
    // "$@" leaves out the program name, so the expected list skips "zenity".
    const std::vector<std::string> expected(args.begin() + 1, args.end());
    EXPECT_EQ(Recorded(), expected);
}

TEST_F(FakeZenity, ExitCodesAndMissingProgram) {
    struct Case {
        std::string then;
        DesktopOutcome outcome;
    } cases[] = {
        {"exit 1", DesktopOutcome::Cancelled},
        {"exit 0", DesktopOutcome::Cancelled},  // nothing printed
        {"echo /tmp/x.sna; exit 5", DesktopOutcome::Failed},
        {"kill -9 $$", DesktopOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.then);
        Install(c.then);
        EXPECT_EQ(RunDesktopChooser(DesktopChooserArguments(Snapshot, false, "/"), nullptr).outcome, c.outcome);
    }
    fs::remove(folder_ / "zenity");
    EXPECT_EQ(RunDesktopChooser(DesktopChooserArguments(Snapshot, false, "/"), nullptr).outcome,
              DesktopOutcome::Failed);
}

TEST_F(FakeZenity, EndedWhenTheProgramIsAskedToEnd) {
    // exec makes the process sleep itself, so ending it ends the chooser. The callback asks for
    // the end on its third call, and finishing in under 30 seconds shows the program was ended
    // rather than waited out.
    Install("exec sleep 60");
    int calls = 0;
    const auto start = std::chrono::steady_clock::now();
    const DesktopAnswer answer = RunDesktopChooser(DesktopChooserArguments(Snapshot, true, "/"), [&] {
        return ++calls == 3;
    });
    EXPECT_EQ(answer.outcome, DesktopOutcome::Cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
}  // namespace tevra::host::sdl
