// "File .tap": the open command's file dialog, title and message, and the
// tape settings dialog: its catalogue, start block, trap box and the
// events that apply it or leave everything as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "tape/TapeSignal.h"
#include "core/Options.h"
#include "files/PendingPoke.h"
#include "ui/MenuIds.h"
#include "machine/FrameLoop.h"
#include "tests/tape/TapeTestSupport.h"
#include "tests/ui/UiSupport.h"
#include "ui/Commands.h"
#include "ui/DialogResources.h"
#include "ui/TapeCommands.h"

namespace tevra {
namespace {

using host::DialogEvent;
using testhost::DialogStep;

// Fixture over the UI test machine that keeps its tape files in the test's working folder; each
// test starts with the trappable loader byte in place.
class TapeCommandsTest : public uitest::UiTest {
protected:
    // The 48K ROM's byte loader starts with INC D at 0x0556: the trap can
    // serve. Tests of other ROMs clear it.
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Written after the base SetUp, whose power-on runs first, so this is the byte the tests
        // see.
        Memory[0x0556] = 0x14;
    }

    // The temporary ofstream is closed at the end of the statement, so the whole file is on disk
    // before its full path is returned as a file-dialog answer.
    std::string WriteTape(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder_ / name).string();
    }
};

// Two header and data pairs: "first" with 3 data bytes and "second" with 2; header types 0 and 3
// are shown as Program and Code in the catalogue.
const std::vector<uint8_t> TwoPrograms =
    tapetest::Join({tapetest::Header(0, "first", 3), tapetest::Block(0xFF, {1, 2, 3}), tapetest::Header(3, "second", 2),
                    tapetest::Block(0xFF, {4, 5})});
// Offset of the second header block: the first header block is 2 length bytes + 19 = 21, its data
// block 2 + flag + 3 + checksum = 7, so 21 + 7 = 28.
constexpr uint32_t SecondHeader = 28;

TEST_F(TapeCommandsTest, OpenReadsTheFileAndChoosesTheSourceByTheTrap) {
    // The same open is run with the trap on and then off; stale state is set before each run (the
    // poke, the ring's read index, the AudioFile source) so both runs show that it is reset.
    for (const int trap : {1, 0}) {
        Options.romLoaderTrap = trap;
        PendingPoke.address = 30000;
        PulseRing.readIndex = 500;
        SelectTapeSource(TapeSource::AudioFile);
        testhost::FileRequests.clear();
        testhost::FileAnswers = {WriteTape("gioco.tap", TwoPrograms)};
        DispatchCommand(menu::TapeOpen);
        EXPECT_TRUE(TakeResumeRequest());
        ASSERT_EQ(testhost::FileRequests.size(), 1u);
        EXPECT_EQ(testhost::FileRequests[0].dialog,
                  (host::FileDialog{"Apri tape", "Tape (*.tap)", "*.tap", "TAP", true}));
        EXPECT_FALSE(testhost::FileRequests[0].save);
        EXPECT_EQ(PendingPoke.address, 0);
        EXPECT_EQ(TapImage.size, TwoPrograms.size());
        EXPECT_TRUE(TapImage.loaded);
        EXPECT_EQ(testhost::Title, "Tevra - [gioco.tap]");
        // With the trap on and its loader byte present, no input source is selected; with the trap
        // off, the pulses come from the tape signal.
        EXPECT_EQ(TapeInputSource, trap ? TapeSource::None : TapeSource::TapeSignal);
        EXPECT_EQ(PulseRing.readIndex, 0u);
        EXPECT_EQ(PulseRing.writeIndex, 100u);
    }
}

TEST_F(TapeCommandsTest, CancelOrAFileThatWillNotOpen) {
    LoadTapBytes(TwoPrograms);
    // Position 21 is the first data block of TwoPrograms, just after the first header block, so a
    // rewind to 0 would show.
    TapImage.position = 21;
    SelectTapeSource(TapeSource::AudioFile);
    PendingPoke.address = 30000;
    testhost::FileAnswers = {std::nullopt};
    OpenTape();
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(PendingPoke.address, 0) << "the poke is cleared even so";
    EXPECT_EQ(TapImage.position, 21u);
    EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
    EXPECT_TRUE(testhost::Messages.empty());

    // A file that cannot be read leaves the image, its position and the
    // source as they were (the image is no longer emptied: the tape the user
    // had is kept).
    testhost::FileAnswers = {(folder_ / "missing.tap").string()};
    OpenTape();
    EXPECT_TRUE(TakeResumeRequest());
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Non riesco ad aprire il file");
    EXPECT_FALSE(testhost::Messages[0].caption.has_value());
    EXPECT_EQ(TapImage.size, TwoPrograms.size());
    EXPECT_EQ(TapImage.position, 21u);
    EXPECT_TRUE(TapImage.loaded);
    EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
}

// Position SecondHeader is where the second block pair starts, so entry 1 is the one selected; the
// trap box follows Options.romLoaderTrap.
TEST_F(TapeCommandsTest, SettingsDialogShowsTheCatalogue) {
    LoadTapBytes(TwoPrograms);
    TapImage.position = SecondHeader;
    Options.romLoaderTrap = 1;
    DispatchCommand(menu::TapeSettings);
    EXPECT_TRUE(TakeResumeRequest());
    ASSERT_EQ(testhost::Dialogs.size(), 1u);
    const testhost::DialogRun& run = testhost::Dialogs[0];
    EXPECT_EQ(run.resource.id, 138);
    EXPECT_EQ(run.resource.caption, "Impostazioni file .tap");
    for (const host::Control& c : run.resource.controls) EXPECT_NE(c.kind, host::ControlKind::DefaultButton);
    // Each name is padded to 11 columns ("first" plus 6 spaces, "second" plus 5) before the type
    // and data length from its header.
    const std::vector<std::string> entries = {"first      (Program, 3 bytes)", "second     (Code, 2 bytes)"};
    EXPECT_EQ(run.shown.items.at(dialog::TapeBlockList), entries);
    EXPECT_EQ(run.shown.selected.at(dialog::TapeBlockList), 1);
    EXPECT_TRUE(run.shown.checked.at(dialog::TapeTrap));
}

// One parameter row: the scripted dialog step, and the tape position, trap option and input source
// expected after it.
struct SettingsCase {
    const char* name;
    DialogStep step;
    uint32_t position;
    int trap;
    TapeSource source;
};

// Builds one scripted event carrying the list selection and trap box state read when it fires; a
// selection of -1 stands for no entry chosen.
DialogStep Step(DialogEvent event, int id, int selected, bool trap) {
    DialogStep s;
    s.event = event;
    s.id = id;
    s.selected[dialog::TapeBlockList] = selected;
    s.checked[dialog::TapeTrap] = trap;
    return s;
}

class TapeSettingsEvents : public TapeCommandsTest, public ::testing::WithParamInterface<SettingsCase> {};

// Starts from position 21, the trap on and the AudioFile source with a read index of 500; the
// index is reset to 0 only when the dialog changes the source.
TEST_P(TapeSettingsEvents, ApplyOrLeaveAlone) {
    const SettingsCase& c = GetParam();
    LoadTapBytes(TwoPrograms);
    TapImage.position = 21;
    Options.romLoaderTrap = 1;
    SelectTapeSource(TapeSource::AudioFile);
    PulseRing.readIndex = 500;
    testhost::DialogSteps = {c.step};
    TapeSettings();
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(TapImage.position, c.position);
    EXPECT_EQ(Options.romLoaderTrap, c.trap);
    EXPECT_EQ(TapeInputSource, c.source);
    EXPECT_EQ(PulseRing.readIndex, c.source == TapeSource::AudioFile ? 500u : 0u);
}

// OK and a double-click on the list apply both the selection (none rewinds to 0) and the trap box;
// Cancel and Escape leave position 21, trap 1 and AudioFile. Each case's test name comes from its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Events, TapeSettingsEvents,
    ::testing::Values(
        SettingsCase{"OkSecondEntrySignal", Step(DialogEvent::Button, dialog::TapeOk, 1, false), SecondHeader, 0, TapeSource::TapeSignal},
        SettingsCase{"OkNoEntryTrap", Step(DialogEvent::Button, dialog::TapeOk, -1, true), 0, 1, TapeSource::None},
        SettingsCase{"DoubleClickApplies", Step(DialogEvent::DoubleClick, dialog::TapeBlockList, 1, true),
                     SecondHeader, 1, TapeSource::None},
        SettingsCase{"CancelChangesNothing", Step(DialogEvent::Button, dialog::TapeCancel, 1, false), 21, 1, TapeSource::AudioFile},
        SettingsCase{"EscChangesNothing", Step(DialogEvent::Escape, 0, 1, false), 21, 1, TapeSource::AudioFile}),
    [](const auto& info) { return std::string(info.param.name); });

// A ROM whose loader is not where the trap looks (the free replacement ROM)
// gets the signal even with the trap option on; the option itself is kept.
TEST_F(TapeCommandsTest, WithoutTheTrappableLoaderTheSignalServes) {
    // Replacing the INC D byte with 0xF3 means the trap no longer finds its loader.
    Memory[0x0556] = 0xF3;
    Options.romLoaderTrap = 1;
    testhost::FileAnswers = {WriteTape("gioco.tap", TwoPrograms)};
    DispatchCommand(menu::TapeOpen);
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(TapeInputSource, TapeSource::TapeSignal);
    EXPECT_EQ(Options.romLoaderTrap, 1);

    // Stopping the input first means the source checked after OK is the one the dialog chose, not
    // one left over from the open.
    StopTapeInput();
    // Entry 0 with the trap box ticked keeps the option at 1, yet the signal serves, because the
    // loader byte is still 0xF3.
    testhost::DialogSteps = {Step(DialogEvent::Button, dialog::TapeOk, 0, true)};
    TapeSettings();
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(TapeInputSource, TapeSource::TapeSignal);
    EXPECT_EQ(Options.romLoaderTrap, 1);
}

}  // namespace
}  // namespace tevra
