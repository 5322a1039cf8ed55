// What the application's tests share: a powered-on machine with the main
// window open on the scriptable host, run in a working folder of its own
// (the program reads rom.bin and TEVRA.CFG from the current folder), and
// small readers for what the host recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "files/Config.h"
#include "host/Input.h"
#include "host/Window.h"
#include "ui/MenuIds.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/Keyboard.h"
#include "machine/MachineState.h"
#include "machine/WindowModes.h"
#include "tests/support/MachineSupport.h"
#include "tests/support/RegisterSet.h"
#include "tests/support/TestFiles.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/EmulatorDialog.h"
#include "ui/MachineReports.h"
#include "ui/MenuMarks.h"
#include "ui/MenuResource.h"
#include "machine/WindowTitle.h"

namespace tevra::uitest {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::ReadFile;
using testsupport::Registers;
using testsupport::RegisterSet;
using testsupport::TempFolder;
using testsupport::WriteFile;

// The About box's third banner line as the box shows it: the box is run
// (Esc closes it) and its run taken off the host's record again.
inline std::string CreditShown() {
    const size_t before = testhost::Dialogs.size();
    AboutDialog();
    if (testhost::Dialogs.size() != before + 1) {
        ADD_FAILURE() << "the About box did not open";
        return {};
    }
    std::vector<std::string> banner;
    for (const host::Control& c : testhost::Dialogs.back().resource.controls)
        if (c.kind == host::ControlKind::Text) banner.push_back(c.text);
    testhost::Dialogs.pop_back();
    if (banner.size() != 3) {
        ADD_FAILURE() << "the About box has " << banner.size() << " banner lines";
        return {};
    }
    return banner[2];
}

// The machine as start-up leaves it, the main window open with menu 129
// (its marks as the resource gives them), and a fresh working folder.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(folder_);

        testsupport::PowerOn();
        // The menu shows what the machine's layer changes, as after start-up.
        ListenForOptionChanges();
        // The machine's reports shown as the application shows them.
        InstallMachineReports();
        ReleaseFullScreen();
        closeRequested = false;
        // Nothing left over from an earlier test's command (the power-on
        // has forgotten a resume request).
        AfterResumedCommand();
        std::string why;
        host::OpenMainWindow(DefaultTitle, MainMenu(), why);
    }

    void TearDown() override {
        // A save still allowed by a start-up of this test goes here, not
        // into the next test's folder.
        WriteOptions();
        ReleaseFullScreen();
        ResetTapeInput();
        testhost::OnFrame = nullptr;
        fs::current_path(previous_);
    }

    TempFolder folder_{"tevra-ui"};
    fs::path previous_;
};

// Runs whatever the call starts, pausing every emulation run after its first
// frame; returns the number of runs.
template <typename Call>
int CountingRuns(Call call) {
    int runs = 0;
    testhost::OnFrame = [&] {
        ++runs;
        testhost::PressMouse(host::MouseButton::Left);
    };
    call();
    testhost::OnFrame = nullptr;
    testhost::ReleaseMouse(host::MouseButton::Left);
    return runs;
}

inline bool Marked(int id) { return host::MenuChecked(id); }

inline std::vector<int> MarkedAmong(std::initializer_list<int> ids) {
    std::vector<int> marked;
    for (int id : ids)
        if (host::MenuChecked(id)) marked.push_back(id);
    return marked;
}

// The last text written over the window, where the pause overlay goes.
inline const testhost::Text* LastText() {
    return testhost::Texts.empty() ? nullptr : &testhost::Texts.back();
}

}  // namespace tevra::uitest
