// The menu commands: the toggles with the mark as the authority, the radio
// groups, the sound choices and when they are refused, Reset, the memory
// snapshot, the window sizes, full screen and the pause text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/MemorySnapshot.h"
#include "files/PendingPoke.h"
#include "machine/FrameLoop.h"
#include "machine/Palette.h"
#include "tape/TapeInput.h"
#include "tests/ui/UiSupport.h"
#include "machine/WindowTitle.h"

namespace tevra {
namespace {

using namespace uitest;

class CommandsTest : public UiTest {};

// ---- toggles ----

struct ToggleCase {
    int id;
    int OptionState::*option;
    int resourceValue;  // the built-in value, which the resource mark shows
};

// Each case is dispatched twice. After the first dispatch the option and its mark must both be
// flipped. The whole encoded OptionState is compared with a copy in which only that one field
// differs, which shows the toggle touched nothing else. The second dispatch must bring both back.
TEST_F(CommandsTest, TogglesFlipOptionAndMarkAndComeBackTheSecondTime) {
    // The starting values of the six toggles differ (0 for HighVideoSync and TapeSound, 1 for the
    // rest), so both directions of the flip get exercised.
    const ToggleCase cases[] = {
        {menu::HighVideoSync, &OptionState::highVideoSync, 0},
        {menu::LowRamContention, &OptionState::lowRamContention, 1},
        {menu::Ldir, &OptionState::ldirExact, 1},
        {menu::Issue2, &OptionState::issue2, 1},
        {menu::TvEmulation, &OptionState::tvEmulation, 1},
        {menu::TapeSound, &OptionState::tapeSound, 0},
    };
    for (const ToggleCase& c : cases) {
        // The trace labels each failure with the menu id, because all six cases share the same
        // expectations.
        SCOPED_TRACE(c.id);
        // ASSERT rather than EXPECT: if the fixture's start state differs from the table, every
        // flip expectation below would be measured from the wrong base, so the case stops here.
        ASSERT_EQ(Options.*c.option, c.resourceValue);
        ASSERT_EQ(Marked(c.id), c.resourceValue == 1);
        // This copy is the baseline for the whole-state comparison after the first flip.
        const OptionState before = Options;

        DispatchCommand(c.id);
        EXPECT_EQ(Options.*c.option, 1 - c.resourceValue);
        EXPECT_EQ(Marked(c.id), c.resourceValue == 0);
        // The expected state is the baseline with only the toggled field set to its flipped value,
        // 1 - resourceValue.
        OptionState expected = before;
        expected.*c.option = 1 - c.resourceValue;
        EXPECT_EQ(EncodeOptions(Options), EncodeOptions(expected)) << "no other option changes";

        DispatchCommand(c.id);
        EXPECT_EQ(Options.*c.option, c.resourceValue);
        EXPECT_EQ(Marked(c.id), c.resourceValue == 1);
        // A toggle must not queue a resume request, whichever direction it went.
        EXPECT_FALSE(TakeResumeRequest()) << "a toggle leaves the emulation paused";
    }
    // None of the twelve dispatches above may raise a message box or open a dialog.
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_TRUE(testhost::Dialogs.empty());
}

// The mark and the option are set to disagree, and the dispatch follows the mark. Issue2 is
// unmarked while its option is 1, so the toggle switches it on: the option stays 1 and the mark
// appears. TapeSound is marked while its option is 0, so the toggle switches it off: the option
// stays 0 and the mark goes.
TEST_F(CommandsTest, ToggleReadsTheMarkNotTheOption) {
    // Mark and option disagree: the mark decides which way the toggle goes.
    Options.issue2 = 1;
    // Only the mark changes here; Options is left as set on the line above.
    host::SetMenuCheck(menu::Issue2, false);
    DispatchCommand(menu::Issue2);
    EXPECT_EQ(Options.issue2, 1);
    EXPECT_TRUE(Marked(menu::Issue2));

    Options.tapeSound = 0;
    host::SetMenuCheck(menu::TapeSound, true);
    DispatchCommand(menu::TapeSound);
    EXPECT_EQ(Options.tapeSound, 0);
    EXPECT_FALSE(Marked(menu::TapeSound));
}

// BC after one step of LDIR (ED B0) or LDDR (ED B8) with BC = 3: the step
// form does one transfer per execution, the whole-block form all three.
int BcAfterOneStep(uint8_t opcode) {
    // The two-byte ED instruction is placed at 0x8000 and PC points at it, so StepInstruction runs
    // exactly this one instruction.
    Memory[0x8000] = 0xED;
    Memory[0x8001] = opcode;
    Cpu.PC = 0x8000;
    // The source at 0x9000 and the destination at 0xA000 are far from the code. A three-byte copy,
    // upward for LDIR or downward for LDDR, therefore never overwrites the instruction being
    // tested.
    Cpu.HL = 0x9000;
    Cpu.DE = 0xA000;
    // With BC = 3, a single-transfer step leaves 2 and a whole-block execution leaves 0, so the
    // returned value tells the two forms apart.
    Cpu.BC = 3;
    StepInstruction();
    return Cpu.BC;
}

// ldirExact starts at 1, as the toggle table shows. BcAfterOneStep resets PC, HL, DE, BC and the
// opcode on every call, so each of the three measurements is independent of what the previous one
// left in memory or registers.
TEST_F(CommandsTest, LdirTwiceReturnsTheTableBehaviour) {
    for (const uint8_t opcode : {uint8_t{0xB0}, uint8_t{0xB8}}) {
        SCOPED_TRACE(static_cast<int>(opcode));
        EXPECT_EQ(BcAfterOneStep(opcode), 2) << "one step per execution to start with";
        DispatchCommand(menu::Ldir);
        EXPECT_EQ(Options.ldirExact, 0);
        EXPECT_EQ(BcAfterOneStep(opcode), 0) << "whole block once switched off";
        DispatchCommand(menu::Ldir);
        EXPECT_EQ(Options.ldirExact, 1);
        EXPECT_EQ(BcAfterOneStep(opcode), 2) << "one step again";
    }
}

TEST_F(CommandsTest, HighVideoSyncOffEndsTheFrameOnlyWhenSwitchedOff) {
    // 1234 is any value other than the one switching off produces, so an unwanted change would be
    // visible.
    FrameClock = 1234;
    DispatchCommand(menu::HighVideoSync);  // on
    EXPECT_EQ(Options.highVideoSync, 1);
    EXPECT_EQ(FrameClock, 1234u) << "switching on changes only option and mark";
    DispatchCommand(menu::HighVideoSync);  // off
    EXPECT_EQ(Options.highVideoSync, 0);
    // Only the on-to-off direction moves FrameClock, and it moves it to 69887.
    EXPECT_EQ(FrameClock, 69887u);
}

// ---- radio groups ----

TEST_F(CommandsTest, JoystickGroupStoresItsValueAndMovesTheMark) {
    // MarkedAmong is limited to these four ids, so a stale mark on another joystick entry would
    // appear in its result.
    const std::initializer_list<int> group = {menu::JoystickKempston, menu::JoystickCursor, menu::JoystickSinclair,
        menu::JoystickNone};
    const struct {
        int id, value;
    } cases[] = {{menu::JoystickNone, 0}, {menu::JoystickCursor, 2}, {menu::JoystickSinclair, 3},
        {menu::JoystickKempston, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        DispatchCommand(c.id);
        EXPECT_EQ(Options.joystick, c.value);
        // A one-element vector means exactly one entry of the group is marked after the dispatch.
        EXPECT_EQ(MarkedAmong(group), std::vector<int>{c.id});
    }
}

// The table maps each id to its rate (Refresh50 to 1, Refresh25 to 2, Refresh16 to 3, Refresh12 to
// 4, Refresh10 to 5). The final case shows that, unlike the sound choices, refresh ids are
// accepted while maxSpeed is 1.
TEST_F(CommandsTest, RefreshIdsAreNotInValueOrder) {
    const std::initializer_list<int> group = {menu::Refresh50, menu::Refresh25, menu::Refresh12, menu::Refresh16,
        menu::Refresh10};
    const struct {
        int id, rate;
        int maxSpeed;
    } cases[] = {
        {menu::Refresh16, 3, 0}, {menu::Refresh12, 4, 0}, {menu::Refresh10, 5, 0},
        {menu::Refresh25, 2, 0}, {menu::Refresh50, 1, 0},
        {menu::Refresh12, 4, 1},  // accepted at maximum speed too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // maxSpeed is set before each dispatch, so the last case runs with maximum speed on.
        Options.maxSpeed = c.maxSpeed;
        DispatchCommand(c.id);
        EXPECT_EQ(Options.refreshRate, c.rate);
        EXPECT_EQ(MarkedAmong(group), std::vector<int>{c.id});
    }
}

// The first loop runs at the fixture's speed and checks that each sound choice writes its
// audioMode/beeperEnabled pair: Speaker gives 1/1, None gives 1/0 and Standard gives 0/1. The
// second loop repeats every choice under three refused conditions and requires every option and
// every mark to stay exactly as they were.
TEST_F(CommandsTest, SoundChoicesOnlyAtFullSpeedWithoutMaximum) {
    const std::initializer_list<int> group = {menu::SoundStandard, menu::SoundSpeaker, menu::SoundNone};
    const struct {
        int id, audioMode, beeperEnabled;
    } choices[] = {{menu::SoundSpeaker, 1, 1}, {menu::SoundNone, 1, 0}, {menu::SoundStandard, 0, 1}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.id);
        DispatchCommand(c.id);
        EXPECT_EQ(Options.audioMode, c.audioMode);
        EXPECT_EQ(Options.beeperEnabled, c.beeperEnabled);
        EXPECT_EQ(MarkedAmong(group), std::vector<int>{c.id});
    }

    const struct {
        uint16_t lineTicks;
        int maxSpeed;
    } refused[] = {{150, 0} /* 50 % */, {37, 0} /* 202 % */, {75, 1} /* maximum speed */};
    for (const auto& r : refused) {
        for (const auto& c : choices) {
            SCOPED_TRACE(testing::Message() << "lineTicks " << r.lineTicks << " max " << r.maxSpeed << " id " << c.id);
            Options.lineTicks = r.lineTicks;
            Options.maxSpeed = r.maxSpeed;
            // Setting both fields to 1 makes a refusal observable: Standard would write audioMode
            // 0, and None would write beeperEnabled 0.
            Options.audioMode = 1;
            Options.beeperEnabled = 1;
            // The whole mark table is copied, so a refused choice that moved any mark in any group
            // would fail the comparison.
            const auto marks = testhost::MenuChecks;
            const auto before = EncodeOptions(Options);
            DispatchCommand(c.id);
            EXPECT_EQ(EncodeOptions(Options), before) << "no option changes";
            EXPECT_EQ(testhost::MenuChecks, marks) << "not even the marks";
        }
    }
}

// ---- Reset ----

TEST_F(CommandsTest, ResetRestartsTheRomWithWhiteBorderAndNoPoke) {
    // The border starts non-white, and a pending poke targets 0x4000, which holds 0x55. The
    // registers are all set away from their reset values, and 0xC000 holds a marker that must
    // survive the Reset.
    BorderColour = 2;
    PendingPoke = {0x4000, 9};
    Memory[0x4000] = 0x55;
    Cpu.PC = 0x8123;
    Cpu.HL = 0x1234;
    Cpu.SP = 0xF000;
    Cpu.IM = 2;
    Cpu.IFF = 1;
    Cpu.Halted = 1;
    Memory[0xC000] = 0x77;
    // PC 0, and the flip-flop and HALT cleared as F6 clears them; HL, SP, IM
    // and every other register stay.
    RegisterSet want = Registers();
    want.PC = 0;
    want.IFF = 0;
    want.Halted = 0;

    DispatchCommand(menu::Reset);
    // Nothing has run yet: the border is white before the first instruction.
    EXPECT_EQ(BorderColour, 7);
    EXPECT_EQ(Registers(), want);
    // The poke becomes address 0 and value 0xF3 (243 in decimal), which the poke dialog test later
    // displays as "0/243".
    EXPECT_EQ(PendingPoke.address, 0);
    EXPECT_EQ(PendingPoke.value, 0xF3);
    // RAM is left intact by Reset; only the registers named above and the poke change.
    EXPECT_EQ(Memory[0xC000], 0x77);
    ASSERT_TRUE(TakeResumeRequest()) << "Reset resumes the emulation";

    // Run a frame of the restarted machine: the old poke no longer holds.
    EXPECT_EQ(CountingRuns([] { RunEmulation(); }), 1);
    EXPECT_EQ(Memory[0x4000], 0x55);
}

// The title reverts to DefaultTitle only when no tape image is loaded and no tape source is
// selected. In every other case the tape name stays in the title.
TEST_F(CommandsTest, ResetTitleRule) {
    const struct {
        bool tapeLoaded;
        TapeSource source;
        std::string expected;
    } cases[] = {
        {false, TapeSource::None, DefaultTitle},
        {true, TapeSource::None, "Tevra - [gioco.tap]"},  // a loaded tape keeps its name in the title
        {false, TapeSource::TapeSignal, "Tevra - [gioco.tap]"},  // so does any tape input running
        {false, TapeSource::AudioFile, "Tevra - [gioco.tap]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected + " " + std::to_string(static_cast<int>(c.source)));
        // The name is set in every case, so the expected kept title always reads "gioco.tap",
        // whichever condition keeps it.
        TapImage.loaded = c.tapeLoaded;
        TapImage.name = "gioco.tap";
        SelectTapeSource(c.source);
        // The title is rewritten before each Reset, so every case starts from the same title
        // instead of the one the previous case left.
        host::SetWindowTitle("Tevra - [gioco.tap]");
        DispatchCommand(menu::Reset);
        EXPECT_EQ(testhost::Title, c.expected);
        EXPECT_TRUE(TakeResumeRequest());
    }
}

// ---- memory snapshot ----

TEST_F(CommandsTest, KeepStaysPausedRestoreResumes) {
    // A distinctive PC, HL, memory byte and poke are set before Keep. The kept register set is the
    // reference for the restore.
    Cpu.PC = 0x8000;
    Cpu.HL = 0x4321;
    Memory[0x9000] = 0x11;
    PendingPoke = {0x5000, 3};
    const RegisterSet kept = Registers();
    DispatchCommand(menu::KeepMemory);
    // Keep must not resume the emulation, while Restore below must.
    EXPECT_FALSE(TakeResumeRequest());

    // The registers and the memory byte are changed after Keep, so only a real restore can bring
    // them back.
    Cpu.PC = 0x1111;
    Cpu.HL = 0;
    Memory[0x9000] = 0x22;
    DispatchCommand(menu::RestoreMemory);
    EXPECT_TRUE(TakeResumeRequest());
    EXPECT_EQ(Registers(), kept);  // PC 0x8000 and HL 0x4321 among them
    EXPECT_EQ(Memory[0x9000], 0x11);
    // The poke was not touched between Keep and Restore. Restore must leave it as it is rather
    // than clear it.
    EXPECT_EQ(PendingPoke.address, 0x5000) << "the poke is not part of the snapshot";
    EXPECT_EQ(PendingPoke.value, 3);
}

// ---- window sizes and full screen ----

constexpr int MenuBar = 19;  // the test host's menu bar; frame and caption are 0

// In a window, the top-left corner stays at (100, 50). From full screen, the window is centred on
// 1024 x 768: 1:1 goes to (512 - 160, 384 - 120) = (352, 264), and 2:1 goes to (192, 124) after
// the 20-pixel lift. Options.windowHeight holds the height without the menu bar. "PAUSA" sits at
// (276, 223) for 1:1 and at (580, 448) for 2:1.
TEST_F(CommandsTest, SizeCommandsPlaceThePaintAndMoveTheMarks) {
    const std::initializer_list<int> sizes = {menu::Size1x1, menu::Size2x1, menu::FullScreen};
    const struct {
        const char* name;
        bool fromFullScreen;
        int command;
        host::Rect window;
        int pauseX, pauseY;
    } cases[] = {
        // In a window the top-left corner stays.
        {"1:1 -> 2:1", false, menu::Size2x1, {100, 50, 640, 480 + MenuBar}, 580, 448},
        {"1:1 -> 1:1", false, menu::Size1x1, {100, 50, 320, 240 + MenuBar}, 276, 223},
        // From full screen the window is centred on the 1024 x 768 screen,
        // "2:1" 20 pixels higher.
        {"full -> 1:1", true, menu::Size1x1, {512 - 160, 384 - 120, 320, 240 + MenuBar}, 276, 223},
        {"full -> 2:1", true, menu::Size2x1, {512 - 320, 384 - 240 - 20, 640, 480 + MenuBar}, 580, 448},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window and the size options are reset in every case, so no case starts from the size
        // the previous one chose.
        testhost::Window = {100, 50, 320, 240 + MenuBar};
        Options.windowWidth = 320;
        Options.windowHeight = 240;
        // The full-screen cases enter full screen first. The size command must then leave it, both
        // in Options and on the test host.
        if (c.fromFullScreen) {
            DispatchCommand(menu::FullScreen);
            ASSERT_TRUE(testhost::FullScreen);
        }
        // The presentation count before the command, together with the cleared text list, lets the
        // checks below prove that the command itself painted the window.
        const uint64_t presented = testhost::Presentations;
        testhost::Texts.clear();

        DispatchCommand(c.command);
        EXPECT_EQ(testhost::Window.x, c.window.x);
        EXPECT_EQ(testhost::Window.y, c.window.y);
        EXPECT_EQ(testhost::Window.width, c.window.width);
        EXPECT_EQ(testhost::Window.height, c.window.height);
        EXPECT_EQ(Options.windowWidth, c.window.width);
        EXPECT_EQ(Options.windowHeight, c.window.height - MenuBar);
        EXPECT_EQ(Options.fullScreen, 0);
        EXPECT_FALSE(testhost::FullScreen);
        EXPECT_EQ(MarkedAmong(sizes), std::vector<int>{c.command});
        // Painted at once, paused, "PAUSA" in the lower right corner.
        EXPECT_GT(testhost::Presentations, presented);
        // ASSERT guards the dereferences of LastText that follow.
        ASSERT_NE(LastText(), nullptr);
        EXPECT_EQ(LastText()->text, "PAUSA");
        EXPECT_EQ(LastText()->x, c.pauseX);
        EXPECT_EQ(LastText()->y, c.pauseY);
        EXPECT_FALSE(TakeResumeRequest());
    }
}

// The palette is prefilled with {1, 2, 3, 4} so that regenerated entries are visible. The window
// becomes 640 wide at (0, 0), with the menu bar plus 481 rows.
TEST_F(CommandsTest, FullScreenCoversTheScreenAndStaysPaused) {
    testhost::Window = {100, 50, 320, 240 + MenuBar};
    FullScreenEntries.fill(PaletteEntry{1, 2, 3, 4});
    DispatchCommand(menu::FullScreen);

    EXPECT_TRUE(testhost::FullScreen);
    EXPECT_EQ(Options.fullScreen, 1);
    EXPECT_EQ(Options.windowWidth, 640);
    EXPECT_EQ(Options.windowHeight, 480);
    EXPECT_EQ(MarkedAmong({menu::Size1x1, menu::Size2x1, menu::FullScreen}), std::vector<int>{menu::FullScreen});
    // Caption above the screen's top edge, the menu bar at the top, 481
    // rows below it.
    EXPECT_EQ(testhost::Window.x, 0);
    EXPECT_EQ(testhost::Window.y, 0);
    EXPECT_EQ(testhost::Window.width, 640);
    EXPECT_EQ(testhost::Window.height, MenuBar + 481);
    // The full-screen palette is made afresh.
    EXPECT_EQ(FullScreenEntries[1].blue, 191);
    EXPECT_EQ(FullScreenEntries[9].red, 25);
    EXPECT_EQ(FullScreenEntries[9].flags, 0);
    EXPECT_FALSE(TakeResumeRequest());
    EXPECT_TRUE(testhost::Messages.empty());

    // A second time keeps the full-screen mode already taken: nothing asks
    // the host again, so a host that would now refuse is never asked.
    testhost::FullScreenFails = true;
    DispatchCommand(menu::FullScreen);
    EXPECT_TRUE(testhost::Messages.empty());
    EXPECT_TRUE(testhost::FullScreen);
}

// The host refuses full screen. One message follows, with the text "Errore", an empty caption and
// OK/Cancel buttons. Options.fullScreen and the mark have already moved, but the width option and
// the window keep their 320-pixel size and position.
TEST_F(CommandsTest, FullScreenRefusedIsReportedAndEndsTheCommand) {
    testhost::FullScreenFails = true;
    testhost::Window = {100, 50, 320, 240 + MenuBar};
    DispatchCommand(menu::FullScreen);

    ASSERT_EQ(testhost::Messages.size(), 1u);
    EXPECT_EQ(testhost::Messages[0].text, "Errore");
    EXPECT_EQ(testhost::Messages[0].caption, std::optional<std::string>(""));
    EXPECT_EQ(testhost::Messages[0].buttons, host::Buttons::OkCancel);
    // Option and marks come first; the size and the window stay.
    EXPECT_EQ(Options.fullScreen, 1);
    EXPECT_EQ(MarkedAmong({menu::Size1x1, menu::Size2x1, menu::FullScreen}), std::vector<int>{menu::FullScreen});
    EXPECT_EQ(Options.windowWidth, 320);
    EXPECT_EQ(testhost::Window.x, 100);
    EXPECT_EQ(testhost::Window.width, 320);
    EXPECT_FALSE(testhost::FullScreen);
}

// In the 1:1 window, all 240 source rows go unscaled to 320 x 240. In full screen, the 231 rows
// from 9 to 239 are doubled to 640 x 462 (231 x 2). The pause text matches the positions of the
// size test.
TEST_F(CommandsTest, PaintDrawsTheWindowOrTheFullScreenRows) {
    // 1:1 window: the whole picture, pause text at (276, 223).
    testhost::Window = {0, 0, 320, 240 + MenuBar};
    PaintWindow();
    EXPECT_EQ(testhost::LastPresentation.source.y, 0);
    EXPECT_EQ(testhost::LastPresentation.source.height, 240);
    EXPECT_EQ(testhost::LastPresentation.target.width, 320);
    EXPECT_EQ(testhost::LastPresentation.target.height, 240);
    EXPECT_EQ(LastText()->x, 276);
    EXPECT_EQ(LastText()->y, 223);

    // Full screen: rows 9-239 over 640 x 462, pause text at (580, 448).
    DispatchCommand(menu::FullScreen);
    PaintWindow();
    EXPECT_EQ(testhost::LastPresentation.source.y, 9);
    EXPECT_EQ(testhost::LastPresentation.source.height, 231);
    EXPECT_EQ(testhost::LastPresentation.target.width, 640);
    EXPECT_EQ(testhost::LastPresentation.target.height, 462);
    EXPECT_EQ(LastText()->x, 580);
    EXPECT_EQ(LastText()->y, 448);
    // The full-screen window is 640 wide, and that width must not count as "another width" when
    // the next paint runs.
    EXPECT_EQ(Options.fullScreen, 1) << "the full-screen window's width does not trigger full screen again";
}

// Only the widths 321, 500 and 900 enter full screen at the next paint. 320, 640 and 200 leave the
// window as it is.
TEST_F(CommandsTest, AWindowOfAnotherWidthGoesFullScreenAtItsNextPaint) {
    const struct {
        int width;
        bool fullScreen;
    } cases[] = {{320, false}, {640, false}, {321, true}, {500, true}, {900, true}, {200, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Every case starts out of full screen, both in Options and on the test host, so a case
        // that entered it cannot carry over to the next.
        ReleaseFullScreen();
        Options.fullScreen = 0;
        testhost::FullScreen = false;
        testhost::Window = {10, 10, c.width, 300};
        PaintWindow();
        EXPECT_EQ(Options.fullScreen, c.fullScreen ? 1 : 0);
        EXPECT_EQ(testhost::FullScreen, c.fullScreen);
        if (c.fullScreen) {
            // Entering full screen at paint also resizes the window to 640 wide.
            EXPECT_EQ(testhost::Window.width, 640);
        }
    }
}

// A minimised window paints nothing at all: no presentation and no text. Presentations must still
// be 0 from the fixture's start.
TEST_F(CommandsTest, MinimisedWindowDrawsNothing) {
    testhost::Window = {0, 0, 320, 240 + MenuBar};
    testhost::Minimised = true;
    PaintWindow();
    EXPECT_EQ(testhost::Presentations, 0u);
    EXPECT_TRUE(testhost::Texts.empty());
}

}  // namespace
}  // namespace tevra
