// The main dialog: start-up in its order and its failure path, the first
// paint, the events served while the emulation is stopped, and the two ways
// out, which save the same options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LoopClocks.h"
#include "core/Options.h"
#include "core/Z80State.h"
#include "files/Config.h"
#include "ui/SnapshotCommands.h"
#include "machine/FrameLoop.h"
#include "tests/ui/UiSupport.h"
#include "ui/Dialogs.h"
#include "ui/WindowIcon.h"

namespace tevra {
namespace {

using namespace uitest;

constexpr int MenuBar = 19;

// A valid option file whose fields all differ from the values start-up
// fixes: 640 x 480, frame-timed, audioMode 1 with "Standard" kept as the
// saved choice, Cursor joystick, 25 Hz.
const Bytes SavedFile{
    0, 0, 1, 0, 0x80, 0x02, 0xE0, 0x01, 2, 1, 1, 2, 0, 0x96, 0x00, 0, 2, 0, 0, 1, 1, 1,
};

// The options as the option file would hold them.
Bytes Saved() {
    const ConfigBytes bytes = EncodeOptions(Options);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Rom() {
    Bytes rom(0x4000);
    for (size_t k = 0; k < rom.size(); ++k) rom[k] = static_cast<uint8_t>(k ^ 0x5A);
    rom[0] = 0xF3;
    return rom;
}

class EmulatorDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Only the ROM that a test puts in place.
        PackageRom = folder_ / "no package";
        testhost::Reset();  // the window is not open yet: start-up opens it
        testhost::CounterStep = 75;
        WriteFile(folder_ / "rom.bin", Rom());
    }

    void TearDown() override {
        PackageRom = PackageRomPath;
        UiTest::TearDown();
    }

    StartUp Start() {
        std::string why;
        return InitialiseDialog(why);
    }
};

TEST_F(EmulatorDialogTest, StartUpReadsTheOptionsAndCentresTheWindow) {
    WriteFile(folder_ / "TEVRA.CFG", SavedFile);
    Options.savedAudioModeSpeed = 1;  // as no file gives it here
    FrameClock = 500;

    ASSERT_EQ(Start(), StartUp::Complete);
    EXPECT_TRUE(testhost::WindowOpen);
    EXPECT_EQ(testhost::Title, "Tevra - Emulatore Zx Spectrum");
    EXPECT_EQ(testhost::WindowIcon.width, 32) << "the window has the program's icon";
    EXPECT_EQ(testhost::WindowIcon.pixels, WindowIcon().pixels);
    EXPECT_EQ(testhost::Menu.size(), MainMenu().size());
    EXPECT_TRUE(testhost::MenuEnabled.empty()) << "every command available";
    EXPECT_NE(FunctionKeyCommands.openTape, nullptr);
    EXPECT_NE(FunctionKeyCommands.openSnapshot, nullptr);
    EXPECT_EQ(FunctionKeyCommands.saveSnapshot, &SaveSnapshot);
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_EQ(Bytes(Memory, Memory + 0x4000), Rom());
    EXPECT_EQ(Cpu.PC, 0);
    EXPECT_EQ(testhost::PictureColours.size(), 256u);
    EXPECT_EQ(CreditShown().substr(0, 18), std::string(CreditText).substr(0, 16) + "  ")
        << "start-up writes the credit line's start, the first paint not yet its next two";

    // The file's values win over the start state and over the saved audio
    // modes set before it is read.
    EXPECT_EQ(Saved(), SavedFile);
    EXPECT_EQ(Options.savedAudioModeSpeed, 0);
    EXPECT_EQ(FrameClock, 69887u) << "a frame-timed file ends the frame";
    EXPECT_EQ(MarkedAmong({menu::JoystickKempston, menu::JoystickCursor, menu::JoystickSinclair, menu::JoystickNone}),
        std::vector<int>{menu::JoystickCursor});
    EXPECT_EQ(MarkedAmong({menu::Size1x1, menu::Size2x1, menu::FullScreen}), std::vector<int>{menu::Size2x1});

    // 640 x 480 client area, centred, 20 pixels above the centre line.
    EXPECT_EQ(testhost::Window.x, 512 - 320);
    EXPECT_EQ(testhost::Window.y, 384 - 240 - 20);
    EXPECT_EQ(testhost::Window.width, 640);
    EXPECT_EQ(testhost::Window.height, 480 + MenuBar);
}

TEST_F(EmulatorDialogTest, StartUpWithoutFilesKeepsTheStartStateAndTheResourceMarks) {
    fs::remove(folder_ / "rom.bin");
    Options.highVideoSync = 1;
    Options.audioMode = 1;
    Options.beeperEnabled = 0;
    Options.lineTicks = 150;
    Options.windowWidth = 640;
    Options.windowHeight = 480;
    FrameClock = 500;

    ASSERT_EQ(Start(), StartUp::Complete) << "a missing ROM does not stop the start-up";
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Non riesco a caricare la ROM");
    EXPECT_FALSE(testhost::Messages[0].caption.has_value());
    EXPECT_EQ(testhost::Messages[0].buttons, host::Buttons::Ok);
    EXPECT_EQ(AboutRomLine(), "ROM: nessuna");

    EXPECT_EQ(Options.highVideoSync, 0);
    EXPECT_EQ(Options.audioMode, 0);
    EXPECT_EQ(Options.beeperEnabled, 1);
    EXPECT_EQ(Options.lineTicks, 75);
    EXPECT_EQ(Options.windowWidth, 320);
    EXPECT_EQ(Options.savedAudioModeSpeed, 0);
    EXPECT_EQ(Options.savedAudioModeMax, 0);
    EXPECT_EQ(FrameClock, 0u) << "no file read, so the frame starts at 0";
    EXPECT_EQ(FRAME_TSTATES, 69887u);
    EXPECT_TRUE(Marked(menu::Size1x1));
    EXPECT_TRUE(Marked(menu::JoystickKempston));
    EXPECT_TRUE(Marked(menu::Refresh50));
    EXPECT_TRUE(Marked(menu::Ldir));
    EXPECT_FALSE(Marked(menu::HighVideoSync));

    EXPECT_EQ(testhost::Window.x, 512 - 160);
    EXPECT_EQ(testhost::Window.y, 384 - 120 - 20);
    EXPECT_EQ(testhost::Window.width, 320);
    EXPECT_EQ(testhost::Window.height, 240 + MenuBar);

    // Closing saves the options into a new file.
    testhost::Events = {{host::EventKind::Close}};
    tevra::Run();
    EXPECT_EQ(ReadFile(folder_ / "TEVRA.CFG"), Saved());
}

// Started from a folder without rom.bin, with only the package's ROM
// installed: that ROM runs, the options live in the working folder, and the
// About box names the ROM.
TEST_F(EmulatorDialogTest, WithoutRomHereThePackageRomRunsAndTheOptionsStayHere) {
    fs::remove(folder_ / "rom.bin");
    fs::create_directory(folder_ / "package");
    PackageRom = folder_ / "package" / "opense.rom";
    WriteFile(PackageRom, Rom());
    WriteFile(folder_ / "TEVRA.CFG", SavedFile);

    ASSERT_EQ(Start(), StartUp::Complete);
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_EQ(Bytes(Memory, Memory + 0x4000), Rom());
    EXPECT_EQ(Saved(), SavedFile) << "the working folder's options";

    testhost::DialogSteps = {};
    testhost::Events = {{host::EventKind::Command, menu::About}, {host::EventKind::Close}};
    tevra::Run();
    ASSERT_EQ(testhost::Dialogs.size(), 1u);
    bool named = false;
    for (const host::Control& c : testhost::Dialogs[0].resource.controls)
        named = named || c.text == "ROM: " + PackageRom.string();
    EXPECT_TRUE(named);
    EXPECT_EQ(ReadFile(folder_ / "TEVRA.CFG"), SavedFile);
    EXPECT_EQ(fs::directory_iterator(folder_ / "package")->path(), PackageRom) << "nothing written beside it";
}

// Without a sound device the start-up still reads, applies and saves the
// options; the output stays silent until a buffer exists, and the user's
// choice is kept.
TEST_F(EmulatorDialogTest, SoundFailureIsReportedAndTheStartUpGoesOn) {
    const struct {
        host::SoundOpen result;
        const char* message;
        host::Answer answer;  // the user's choice, which must make no difference
    } cases[] = {
        {host::SoundOpen::DeviceFailed, "ERRORE: DirectSoundCreate", host::Answer::Ok},
        {host::SoundOpen::CooperationFailed, "ERRORE: SetCooperativeLevel", host::Answer::Cancel},
        {host::SoundOpen::BufferFailed, "ERRORE: DirectSoundBuffer", host::Answer::Cancel},
    };
    // "Standard" chosen, 100 %; a 640 x 480 window and the Cursor joystick.
    Bytes standard = SavedFile;
    standard[10] = 0;
    standard[13] = 75;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        testhost::Reset();
        testhost::CounterStep = 75;
        testhost::PlaybackOpenResult = c.result;
        testhost::QueuedAnswers = {c.answer};
        WriteFile(folder_ / "TEVRA.CFG", standard);
        Options = OptionState{};

        EXPECT_EQ(Start(), StartUp::Complete);
        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, c.message);
        EXPECT_EQ(testhost::Messages[0].caption, std::optional<std::string>(""));
        EXPECT_EQ(testhost::Messages[0].buttons, host::Buttons::OkCancel);
        EXPECT_EQ(Saved(), standard) << "the file was read and applied";
        EXPECT_EQ(MarkedAmong({menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone}),
            std::vector<int>{menu::SoundStandard}) << "Standard stays chosen";
        EXPECT_EQ(testhost::Window.width, 640);
        EXPECT_EQ(testhost::Window.height, 480 + MenuBar);

        // The emulation runs silent for five frames, long enough for a chunk
        // of samples: no buffer is touched.
        int frames = 0;
        testhost::OnFrame = [&] {
            if (++frames == 5) testhost::PressMouse(host::MouseButton::Left);
        };
        testhost::Events = {{host::EventKind::Paint}, {host::EventKind::Close}};
        tevra::Run();
        testhost::OnFrame = nullptr;
        testhost::ReleaseMouse(host::MouseButton::Left);
        EXPECT_EQ(frames, 5);
        EXPECT_TRUE(testhost::PlaybackEvents.empty());
        EXPECT_EQ(testhost::Messages.size(), 1u);
        EXPECT_TRUE(closeRequested);
        // Written back unchanged.
        EXPECT_EQ(ReadFile(folder_ / "TEVRA.CFG"), standard);
    }
}

TEST_F(EmulatorDialogTest, FirstPaintStartsTheEmulationLaterPaintsOnlyDraw) {
    ASSERT_EQ(Start(), StartUp::Complete);
    EXPECT_TRUE(firstPaintPending);
    testhost::Events = {{host::EventKind::Paint}, {host::EventKind::Paint}, {host::EventKind::Help},
                        {host::EventKind::Paint}, {host::EventKind::Close}};
    EXPECT_EQ(CountingRuns([] { tevra::Run(); }), 1);
    EXPECT_FALSE(firstPaintPending);
    EXPECT_EQ(CreditShown(), CreditText) << "start-up and the first paint wrote all but the About box's part";
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_TRUE(testhost::Dialogs.empty());

    // A click resumes it; a command that resumes runs it once more.
    ASSERT_EQ(Start(), StartUp::Complete);
    testhost::Events = {{host::EventKind::Paint},
                        {host::EventKind::LeftButtonDown},
                        {host::EventKind::Command, menu::Issue2},
                        {host::EventKind::Command, menu::Reset},
                        {host::EventKind::Close}};
    EXPECT_EQ(CountingRuns([] { tevra::Run(); }), 3);
    EXPECT_EQ(Options.issue2, 0);
}

TEST_F(EmulatorDialogTest, MinimisedAtTheFirstPaintStillStarts) {
    ASSERT_EQ(Start(), StartUp::Complete);
    testhost::Minimised = true;
    testhost::Events = {{host::EventKind::Paint}, {host::EventKind::Close}};
    EXPECT_EQ(CountingRuns([] { tevra::Run(); }), 1);
}

TEST_F(EmulatorDialogTest, StartedInFullScreenItIsCompleteAtTheFirstPaint) {
    Bytes file = SavedFile;
    file[3] = 1;  // fullScreen
    WriteFile(folder_ / "TEVRA.CFG", file);
    ASSERT_EQ(Start(), StartUp::Complete);
    testhost::Events = {{host::EventKind::Paint}, {host::EventKind::Close}};
    EXPECT_EQ(CountingRuns([] { tevra::Run(); }), 0) << "the emulation waits for the first click";
    EXPECT_TRUE(testhost::FullScreen);
    EXPECT_EQ(testhost::Window.x, 0);
    EXPECT_EQ(testhost::Window.y, 0);
    EXPECT_EQ(testhost::Window.width, 640);
    EXPECT_EQ(testhost::Window.height, MenuBar + 481);
    EXPECT_EQ(MarkedAmong({menu::Size1x1, menu::Size2x1, menu::FullScreen}), std::vector<int>{menu::FullScreen});
    EXPECT_TRUE(testhost::Messages.empty());

    // The first click runs it full screen (the full-screen loop hides the
    // pointer as it starts).
    EXPECT_EQ(testhost::CursorHides, 0);
    testhost::Events = {{host::EventKind::LeftButtonDown}, {host::EventKind::Close}};
    EXPECT_EQ(CountingRuns([] { tevra::Run(); }), 1);
    EXPECT_GT(testhost::CursorHides, 0);
    EXPECT_EQ(testhost::ClientWidth, 0) << "no window output: the client area is never sized";
}

// An option file that the start-up's check found unwritable is not saved,
// and the close says so with the file's path before the program ends.
TEST_F(EmulatorDialogTest, CloseSaysWhenTheOptionsCannotBeSaved) {
    WriteFile(folder_ / "TEVRA.CFG", SavedFile);
    fs::create_directory(folder_ / "TEVRA.CFG.tmp");  // where the save would write
    WriteFile(folder_ / "TEVRA.CFG.tmp" / "keep", {1});
    ASSERT_EQ(Start(), StartUp::Complete);
    ASSERT_TRUE(testhost::Messages.empty());

    testhost::Events = {{host::EventKind::Command, menu::TvEmulation}, {host::EventKind::Close}};
    tevra::Run();
    EXPECT_TRUE(closeRequested);
    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Non riesco a salvare le opzioni in " + FilesInUse.config.string());
    EXPECT_FALSE(testhost::Messages[0].caption.has_value()) << "the application's name";
    EXPECT_EQ(testhost::Messages[0].buttons, host::Buttons::Ok);
    EXPECT_EQ(ReadFile(folder_ / "TEVRA.CFG"), SavedFile);
}

TEST_F(EmulatorDialogTest, CloseBoxAndEsciSaveTheSameBytes) {
    const struct {
        const char* name;
        host::Event last;
    } ways[] = {{"close box", {host::EventKind::Close}}, {"Esci", {host::EventKind::Command, menu::Exit}}};
    std::vector<Bytes> saved;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        testhost::Reset();
        testhost::CounterStep = 75;
        Options = OptionState{};
        WriteFile(folder_ / "TEVRA.CFG", SavedFile);
        ASSERT_EQ(Start(), StartUp::Complete);
        testhost::Events = {{host::EventKind::Paint},
                            {host::EventKind::Command, menu::TvEmulation},
                            {host::EventKind::Command, menu::JoystickSinclair},
                            {host::EventKind::Command, menu::FullScreen},
                            way.last,
                            // Never reached: the dialog has ended.
                            {host::EventKind::Command, menu::Issue2}};
        CountingRuns([] { tevra::Run(); });
        EXPECT_TRUE(closeRequested);
        EXPECT_EQ(testhost::Events.size(), 1u);
        saved.push_back(ReadFile(folder_ / "TEVRA.CFG"));
    }
    ASSERT_EQ(saved[0].size(), 22u);
    EXPECT_EQ(saved[0], saved[1]);
    EXPECT_EQ(saved[0][12], 1) << "tvEmulation switched on";
    EXPECT_EQ(saved[0][8], 3) << "Sinclair";
    EXPECT_EQ(saved[0][3], 1) << "full screen";
    EXPECT_EQ(saved[0][2], SavedFile[2]) << "the command after the close never ran";
    EXPECT_FALSE(testhost::FullScreen) << "Esci gives the full-screen mode back";
}

}  // namespace
}  // namespace tevra
