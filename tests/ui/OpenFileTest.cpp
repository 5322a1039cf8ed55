// Files opened by name: on the command line and by a drop onto the window,
// each kind as its menu command opens it; F11 and Esc for full screen.
#include <gtest/gtest.h>

#include "tape/AudioFile.h"
#include "tape/TapeInput.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "files/ScreenImage.h"
#include "files/SnaSnapshot.h"
#include "machine/MachineState.h"
#include "tests/tape/TapeTestSupport.h"
#include "tests/ui/UiSupport.h"
#include "ui/OpenFile.h"
#include "machine/WindowTitle.h"

namespace tevra {
namespace {

using namespace uitest;
using testsupport::RunFrames;

const std::string CantOpen = "Non riesco ad aprire il file";

// Two blocks: a header naming "gioco" and its data.
Bytes SmallTape() {
    Bytes header = {0x00, 0x03, 'g', 'i', 'o', 'c', 'o', ' ', ' ', ' ', ' ', ' ', 2, 0, 0, 0x80, 0, 0};
    uint8_t sum = 0;
    for (uint8_t b : header) sum ^= b;
    header.push_back(sum);
    Bytes tape;
    tape.push_back(static_cast<uint8_t>(header.size()));
    tape.push_back(0);
    for (uint8_t b : header) tape.push_back(b);
    for (uint8_t b : {4, 0, 0xFF, 0x12, 0x34, 0xFF ^ 0x12 ^ 0x34}) tape.push_back(b);
    return tape;
}

Bytes ScreenBytes() {
    Bytes scr(ScreenImageBytes);
    for (size_t k = 0; k < scr.size(); ++k) scr[k] = static_cast<uint8_t>(k * 7 + 3);
    return scr;
}

Bytes WavAt(uint16_t rate) { return tapetest::Wav(rate, Bytes(64, 0x80)); }

class OpenFileTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host::SetWindowTitle(DefaultTitle);
        InstallDroppedFileCommand();
    }

    std::string Make(const std::string& name, const Bytes& bytes) {
        WriteFile(folder_ / name, bytes);
        return (folder_ / name).string();
    }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& m : testhost::Messages) texts.push_back(m.text);
        return texts;
    }
};

// Each kind does what its menu command does once the dialog has named the
// file: what it loads, the title, the message, whether the emulation resumes.
TEST_F(OpenFileTest, TheExtensionChoosesTheCommand) {
    Cpu.PC = 0x8123;
    Cpu.SP = 0xA000;
    const Bytes sna = EncodeSna();
    struct Case {
        const char* name;
        Bytes bytes;
        bool resumes;
        std::string title;
        std::vector<std::string> messages;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"gioco.tap", SmallTape(), true, "Tevra - [gioco.tap]", {},
         [] {
             EXPECT_TRUE(TapImage.loaded);
             EXPECT_EQ(TapImage.size, SmallTape().size());
         }},
        {"GIOCO.TAP", SmallTape(), true, "Tevra - [GIOCO.TAP]", {}, [] { EXPECT_TRUE(TapImage.loaded); }},
        {"salvato.SNA", sna, true, "Tevra - [salvato.SNA]", {},
         [] {
             EXPECT_EQ(Cpu.PC, 0x8123);
             EXPECT_EQ(Cpu.SP, 0xA000);
             EXPECT_EQ(PendingPoke.address, 0) << "the poke is cleared as by \"Apri snapshot...\"";
         }},
        {"musica.wav", WavAt(22050), true, "Tevra - [musica.wav]", {},
         [] {
             EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
             EXPECT_EQ(AudioFileRate, 22050);
         }},
        {"musica.raw", WavAt(22050), true, "Tevra - [musica.raw]", {},
         [] {
             EXPECT_EQ(TapeInputSource, TapeSource::AudioFile);
             EXPECT_EQ(AudioFileRate, 44100) << "a .raw file keeps the rate";
         }},
        {"schermo.scr", ScreenBytes(), false, DefaultTitle, {},
         [] {
             const Bytes scr = ScreenBytes();
             EXPECT_TRUE(std::equal(scr.begin(), scr.end(), Memory + 0x4000));
             EXPECT_GT(testhost::Presentations, 0u) << "painted at once";
         }},
        {"note.txt", SmallTape(), false, DefaultTitle, {CantOpen}, [] { EXPECT_FALSE(TapImage.loaded); }},
        {"senza", SmallTape(), false, DefaultTitle, {CantOpen}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Make(c.name, c.bytes);
        // Start from a machine that shows every change.
        Cpu = Z80State{};
        PendingPoke = {0x9000, 0x12};
        ResetTapeInput();
        host::SetWindowTitle(DefaultTitle);
        testhost::Messages.clear();
        testhost::Presentations = 0;
        std::fill(Memory + 0x4000, Memory + 0x5B00, uint8_t{0});

        OpenFileByName(path);
        EXPECT_EQ(TakeResumeRequest(), c.resumes);
        EXPECT_EQ(testhost::Title, c.title);
        EXPECT_EQ(MessageTexts(), c.messages);
        c.check();
        EXPECT_TRUE(testhost::FileRequests.empty()) << "no file dialog";
    }
}

// A file that cannot be read gets the message of its own command.
TEST_F(OpenFileTest, AMissingFileGetsItsCommandsMessage) {
    const struct {
        const char* name;
        std::optional<std::string> caption;
    } cases[] = {{"manca.tap", std::nullopt}, {"manca.sna", std::nullopt}, {"manca.z80", std::nullopt},
                 {"manca.scr", std::nullopt}, {"manca.wav", std::string("Errore")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhost::Messages.clear();
        OpenFileByName((folder_ / c.name).string());
        TakeResumeRequest();
        ASSERT_EQ(testhost::Messages.size(), 1u);
        EXPECT_EQ(testhost::Messages[0].text, CantOpen);
        EXPECT_EQ(testhost::Messages[0].caption, c.caption);
    }
}

// Dropped while paused: opened at once, and a tape resumes the emulation as
// "Apri..." does. Dropped while running: the loop leaves for it as for a
// function key and runs on.
TEST_F(OpenFileTest, ADroppedFileOpensPausedOrRunning) {
    testhost::DroppedFile = Make("gioco.tap", SmallTape());
    testhost::Events = {{host::EventKind::FileDropped}};
    const int runs = CountingRuns([] { tevra::Run(); });
    EXPECT_TRUE(TapImage.loaded);
    EXPECT_EQ(testhost::Title, "Tevra - [gioco.tap]");
    EXPECT_EQ(runs, 1) << "the tape resumed the emulation";
    EXPECT_FALSE(testhost::DroppedFile.has_value());

    const std::string screen = Make("schermo.scr", ScreenBytes());
    int frames = 0;
    RunFrames([&](int frame) {
        frames = frame + 1;
        if (frame == 3) testhost::DroppedFile = screen;
        return frame < 20;
    });
    EXPECT_EQ(frames, 4) << "the loop left at the next frame and, as after \"Apri immagine...\", stayed paused";
    const Bytes scr = ScreenBytes();
    EXPECT_TRUE(std::equal(scr.begin(), scr.end(), Memory + 0x4000));

    const std::string snapshot = Make("salvato.sna", EncodeSna());
    frames = 0;
    RunFrames([&](int frame) {
        frames = frame + 1;
        if (frame == 3) testhost::DroppedFile = snapshot;
        return frame < 20;
    });
    EXPECT_EQ(frames, 21) << "a snapshot runs on";
    EXPECT_EQ(testhost::Title, "Tevra - [salvato.sna]");
}

// F11 goes full screen and back to the size in use before; Esc only leaves
// full screen. Paused, the emulation stays paused; running, it runs on.
TEST_F(OpenFileTest, F11AndEscSwitchFullScreen) {
    for (const bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "2:1" : "1:1");
        ChooseWindowSize(doubled);
        const int width = doubled ? 640 : 320;
        testhost::Events = {{host::EventKind::Key, host::vk::Escape}};
        tevra::Run();
        EXPECT_EQ(Options.fullScreen, 0) << "Esc in a window does nothing";
        EXPECT_EQ(Options.windowWidth, width);

        testhost::Events = {{host::EventKind::Key, host::vk::F11}};
        EXPECT_EQ(CountingRuns([] { tevra::Run(); }), 0);
        EXPECT_TRUE(testhost::FullScreen);
        EXPECT_EQ(Options.fullScreen, 1);
        EXPECT_TRUE(Marked(menu::FullScreen));

        testhost::Events = {{host::EventKind::Key, host::vk::F11}};
        tevra::Run();
        EXPECT_FALSE(testhost::FullScreen);
        EXPECT_EQ(Options.fullScreen, 0);
        EXPECT_EQ(Options.windowWidth, width);
        EXPECT_TRUE(Marked(doubled ? menu::Size2x1 : menu::Size1x1));

        DispatchCommand(menu::FullScreen);
        testhost::Events = {{host::EventKind::Key, host::vk::Escape}};
        tevra::Run();
        EXPECT_FALSE(testhost::FullScreen);
        EXPECT_EQ(Options.windowWidth, width);
    }

    // Running: F11 in a frame, full screen from the next, Esc back.
    ChooseWindowSize(false);
    int fullFrames = 0, frames = 0;
    RunFrames([&](int frame) {
        frames = frame + 1;
        if (Options.fullScreen == 1) ++fullFrames;
        if (frame == 2) testhost::PressKey(host::vk::F11);
        if (frame == 3) testhost::ReleaseKey(host::vk::F11);
        if (frame == 10) testhost::PressKey(host::vk::Escape);
        if (frame == 11) testhost::ReleaseKey(host::vk::Escape);
        return frame < 20;
    });
    EXPECT_EQ(frames, 21) << "the emulation ran on";
    EXPECT_GE(fullFrames, 6);
    EXPECT_LE(fullFrames, 9);
    EXPECT_GT(testhost::FullScreenPresentations, 0u);
    EXPECT_EQ(Options.fullScreen, 0);
    EXPECT_EQ(Options.windowWidth, 320);
    EXPECT_FALSE(testhost::FullScreen);
}

// The file named on the command line opens once the ROM has booted: a
// screen image opened sooner would be cleared by the ROM's start.
TEST_F(OpenFileTest, TheStartFileOpensAfterTheRomHasBooted) {
    const auto rom = testsupport::GenuineRom();
    if (!rom) GTEST_SKIP() << "no 48K ROM: set TEVRA_TEST_ROM or provide ../shared/roms/48.rom";
    std::copy(rom->begin(), rom->end(), Memory);
    for (const int highVideoSync : {0, 1}) {
        SCOPED_TRACE(highVideoSync ? "line-timed" : "frame-timed");
        PowerOnMachine();
        InstallDroppedFileCommand();
        Options.highVideoSync = highVideoSync;
        std::fill(Memory + 0x4000, Memory + 0x10000, uint8_t{0});
        OpenAfterBoot(Make("schermo.scr", ScreenBytes()));
        int bootedAt = -1;
        const int frames = RunFrames([&](int frame) {
            if (bootedAt < 0 && testsupport::ScreenRow(23) == "\xC2\xA9 1982 Sinclair Research Ltd") bootedAt = frame;
            return frame < 2 * RomBootFrames;
        });
        EXPECT_GE(bootedAt, 0) << "the ROM booted before the file opened";
        // The line-timed loop counts its first frame one step later.
        EXPECT_NEAR(frames, RomBootFrames, 1) << "a screen image leaves the emulation paused";
        const Bytes scr = ScreenBytes();
        EXPECT_TRUE(std::equal(scr.begin(), scr.end(), Memory + 0x4000));
    }

    // An unknown file: the message, and the emulation runs on, as it would
    // have without the file.
    PowerOnMachine();
    OpenAfterBoot(Make("note.txt", {1, 2, 3}));
    testhost::Messages.clear();
    const int frames = RunFrames([](int frame) { return frame < RomBootFrames + 20; });
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{CantOpen});
    EXPECT_EQ(frames, RomBootFrames + 21) << "the emulation ran on";
}

}  // namespace
}  // namespace tevra
