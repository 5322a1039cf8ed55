// The machine's starts: the power-on of the program's start-up, the one with
// the built-in settings that the tests and tools use, and what F6 and
// "Reset" put back. Each case changes one owner's state and reads it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/PendingPoke.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/MachineState.h"
#include "machine/Renderer.h"
#include "machine/WindowModes.h"
#include "tape/AudioFile.h"
#include "tape/LiveInput.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "tape/TapeSignal.h"
#include "tests/support/MachineSupport.h"

namespace tevra {
namespace {

// Set only by MarkDeferredRan, so the deferred-command probe can tell whether its command ran.
bool DeferredRan = false;
void MarkDeferredRan() { DeferredRan = true; }
void SomeCommand() {}
void SomeListener(OptionGroup) {}
void SomeSoundFailure(host::SoundOpen) {}

// One piece of state: change moves it away from its power-on value, atPowerOn tells whether it is
// there again, and the two flags say which starts put it back.
struct Probe {
    const char* what;
    void (*change)();
    bool (*atPowerOn)();
    bool setting;          // put back only with the built-in settings
    bool backAfterReset;   // at its power-on value after F6 and "Reset"
};

// Lets gtest print a failing parameter by its name instead of raw bytes.
void PrintTo(const Probe& p, std::ostream* os) { *os << p.what; }

// Each entry's change may touch several variables; atPowerOn checks them all, so a start that
// restores only some of them fails.
const Probe Probes[] = {
    {"PC", [] { Cpu.PC = 0x8000; }, [] { return Cpu.PC == 0; }, false, true},
    {"interrupts", [] { Cpu.IFF = 1; }, [] { return Cpu.IFF == 0; }, false, true},
    {"HALT", [] { Cpu.Halted = 1; }, [] { return Cpu.Halted == 0; }, false, true},
    {"other registers", [] { Cpu.HL = 0x1234; Cpu.IM = 2; }, [] { return Cpu.HL == 0 && Cpu.IM == 0; }, false, false},
    // F6 makes the border white, not its power-on black.
    {"border", [] { BorderColour = 2; }, [] { return BorderColour == 0; }, false, false},
    {"keys and ear", [] { KeyboardMatrix[3] = 0xFE; EarLevel = 0x40; LastOutByte = 9; },
     [] { return KeyboardMatrix[3] == 0xFF && EarLevel == 0 && LastOutByte == 0; }, false, false},
    {"loop clocks", [] { FrameClock = 500; ScanLine = 7; LineClock = 100; SoundPeriod = 3; FRAME_TSTATES = 1; },
     [] { return FrameClock == 0 && ScanLine == 0 && LineClock == 0 && SoundPeriod == 225 &&
                 FRAME_TSTATES == FrameTStatesDefault; }, false, false},
    {"throttle", [] { RestartThrottle(123456); }, [] { return ThrottleRef() == 0; }, false, false},
    {"draw and flash", [] { DrawPhase = 2; FlashCounter = 9; FlashPhase = 1; },
     [] { return DrawPhase == 0 && FlashCounter == 0 && FlashPhase == 0; }, false, false},
    {"resume request", [] { RequestResume(); }, [] { return !TakeResumeRequest(); }, false, false},
    {"pending command", [] { PendingCommand = &SomeCommand; }, [] { return PendingCommand == nullptr; }, false, false},
    // Forgotten: two frames run without it.
    {"deferred command", [] { DeferredRan = false; RunAfterFrames(1, &MarkDeferredRan); },
     [] {
         // The command was asked for after one frame; if a start still held it, two frames would
         // run it and set DeferredRan.
         testsupport::RunFor(2);
         return !DeferredRan;
     }, false, false},
    {"sound chunk", [] { ChunkFill = 17; PlaySlot = 3; SoundChunk[0] = 0x55; },
     [] { return ChunkFill == 0 && PlaySlot == PlaySlotNotStarted && SoundChunk[0] == 0; }, false, false},
    {"poke", [] { PendingPoke = {0x9000, 0x12}; },
     [] { return PendingPoke.address == 0 && PendingPoke.value == 0xF3; }, false, true},
    {"tape input", [] { SelectTapeSource(TapeSource::TapeSignal); TapeSampleClock = 40; },
     [] { return TapeInputSource == TapeSource::None && !TapeDrivesEar && TapeSampleClock == 0; }, false, false},
    {"tape image", [] { TapImage.loaded = true; TapImage.size = 40; TapImage.position = 20; TapImage.name = "a.tap"; TapImage.bytes[5] = 1; },
     [] { return !TapImage.loaded && TapImage.size == 0 && TapImage.position == 0 && TapImage.name.empty() &&
                 TapImage.bytes[5] == 0; }, false, false},
    {"tape signal", [] { PulseRing.readIndex = 5; PulseRing.writeIndex = 9; PulseRing.blockBytesLeft = 3; PulseRing.pulseRemainder = 7; },
     [] { return PulseRing.readIndex == 0 && PulseRing.writeIndex == 0 && PulseRing.blockBytesLeft == 0 &&
                 PulseRing.pulseRemainder == 0; }, false, false},
    {"recording", [] { AudioFileRate = 8000; AudioFileName = "a.wav"; },
     [] { return AudioFileRate == 44100 && AudioFileName.empty() && !AudioFileOpen(); }, false, false},
    {"live input", [] { LiveInputActive = true; CaptureLockFailed = true; },
     [] { return !LiveInputActive && !CaptureLockFailed; }, false, false},
    {"options", [] { Options.highVideoSync = 1; Options.ldirExact = 0; InstallLdirHandlers(false); },
     [] {
         // LDIR with BC = 3 moves one byte per execution with the built-in
         // option.
         Cpu.PC = 0x8000; Cpu.BC = 3;
         // ED B0 is LDIR, so one StepInstruction shows how many bytes one execution moves under
         // the current option.
         Memory[0x8000] = 0xED; Memory[0x8001] = 0xB0;
         StepInstruction();
         return Options.highVideoSync == 0 && Options.ldirExact == 1 && Cpu.BC == 2;
     }, true, false},
    {"function-key commands", [] { FunctionKeyCommands.openTape = &SomeCommand; },
     [] { return FunctionKeyCommands.openTape == nullptr; }, true, false},
    {"options listener", [] { OptionsChangedListener = &SomeListener; },
     [] { return OptionsChangedListener == nullptr; }, true, false},
    {"failure receivers", [] { FullScreenRefused = &SomeCommand; SoundOutputFailed = &SomeSoundFailure; },
     [] { return FullScreenRefused == nullptr && SoundOutputFailed == nullptr; }, true, false},
};

// Powers on before and after each case, so a probe's change cannot reach the next case and the
// first check can rely on power-on values.
class MachineStart : public ::testing::TestWithParam<Probe> {
protected:
    void SetUp() override { testsupport::PowerOn(); }
    void TearDown() override { testsupport::PowerOn(); }
};

// PowerOnMachine restores machine state but not settings, so atPowerOn fails for exactly the
// probes marked setting.
TEST_P(MachineStart, ThePowerOnPutsMachineStateBackAndLeavesTheSettingsToStartUp) {
    const Probe& p = GetParam();
    ASSERT_TRUE(p.atPowerOn()) << "powered on with the built-in settings";
    p.change();
    PowerOnMachine();
    EXPECT_EQ(p.atPowerOn(), !p.setting);
}

// With the built-in settings, every probe is back, settings included.
TEST_P(MachineStart, ThePowerOnWithBuiltInSettingsPutsEverythingBack) {
    const Probe& p = GetParam();
    p.change();
    PowerOnWithBuiltInSettings();
    EXPECT_TRUE(p.atPowerOn());
}

// Only PC, interrupts, HALT and the poke are marked backAfterReset; every other change must
// survive ResetMachine.
TEST_P(MachineStart, TheResetPutsBackOnlyItsPart) {
    const Probe& p = GetParam();
    p.change();
    ResetMachine();
    EXPECT_EQ(p.atPowerOn(), p.backAfterReset);
}

// Test names come from each probe's text with every non-alphanumeric character turned to '_', so
// "keys and ear" becomes keys_and_ear; the cast keeps std::isalnum away from negative char values.
INSTANTIATE_TEST_SUITE_P(Owners, MachineStart, ::testing::ValuesIn(Probes), [](const auto& info) {
    std::string name = info.param.what;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The F6 reset's own values, which differ from the power-on's.
TEST(MachineReset, LeavesTheBorderWhite) {
    // Starts from power-on, where the border is 0, so the 7 below can only come from the reset.
    testsupport::PowerOn();
    BorderColour = 2;
    ResetMachine();
    EXPECT_EQ(BorderColour, 7);
}

}  // namespace
}  // namespace tevra
