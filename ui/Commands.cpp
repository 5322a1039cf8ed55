#include "ui/Commands.h"

#include "audio/AudioFile.h"
#include "audio/LiveInput.h"
#include "audio/SoundOutput.h"
#include "audio/TapImage.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/MemorySnapshot.h"
#include "files/PendingPoke.h"
#include "files/ScreenImage.h"
#include "host/Host.h"
#include "host/MenuIds.h"
#include "machine/FrameLoop.h"
#include "machine/Keyboard.h"
#include "machine/WindowModes.h"
#include "ui/Dialogs.h"
#include "ui/EmulatorDialog.h"

namespace tevra {

namespace {

bool SoundMenuSyncPending = false;

// The mark is the authority: a checked item switches its option off, an
// unchecked one on. Returns the new state.
bool Toggle(int id, int& option) {
    const bool on = !host::MenuChecked(id);
    option = on ? 1 : 0;
    host::SetMenuCheck(id, on);
    return on;
}

void SetJoystick(int value) {
    Options.joystick = value;
    for (int stick = 0; stick <= 3; ++stick) host::SetMenuCheck(menu::JoystickIds[stick], stick == value);
}

// Also while maximum speed is on: the loop reads the rate at its next frame.
void SetRefreshRate(int rate) {
    Options.refreshRate = rate;
    for (int r = 1; r <= 5; ++r) host::SetMenuCheck(menu::RefreshIds[r - 1], r == rate);
}

// The ROM starts again from address 0 with the registers, the interrupt
// mode and RAM as they are. The interrupt flip-flop and the HALT state are
// cleared as F6 clears them: a HALT left pending would otherwise move PC one
// byte on at the next frame end, somewhere in the ROM's start-up, and an
// enabled interrupt could be taken before the ROM's first DI.
void ResetCommand() {
    BorderColour = 7;
    ClearPendingPoke();
    Cpu.PC = 0;
    Cpu.IFF = 0;
    Cpu.Halted = 0;
    if (!TapImage.loaded && TapeInputSource == 0) host::SetWindowTitle(DefaultTitle);
    RequestResume();
}

}  // namespace

void DispatchCommand(int id) {
    switch (id) {
    // ---- toggles ----
    case menu::HighVideoSync:
        // Frame-timed again: the current frame ends at once.
        if (!Toggle(id, Options.highVideoSync)) FrameClock = FRAME_TSTATES;
        break;
    case menu::LowRamContention: Toggle(id, Options.lowRamContention); break;
    case menu::Ldir: InstallLdirHandlers(Toggle(id, Options.ldirExact)); break;
    case menu::Issue2: Toggle(id, Options.issue2); break;
    case menu::TvEmulation: Toggle(id, Options.tvEmulation); break;
    case menu::TapeSound: ToggleTapeSound(); break;

    // ---- radio groups ----
    case menu::JoystickKempston: SetJoystick(1); break;
    case menu::JoystickCursor: SetJoystick(2); break;
    case menu::JoystickSinclair: SetJoystick(3); break;
    case menu::JoystickNone: SetJoystick(0); break;
    case menu::Refresh50: SetRefreshRate(1); break;
    case menu::Refresh25: SetRefreshRate(2); break;
    case menu::Refresh16: SetRefreshRate(3); break;
    case menu::Refresh12: SetRefreshRate(4); break;
    case menu::Refresh10: SetRefreshRate(5); break;
    case menu::SoundStandard: SelectStandard(); break;
    case menu::SoundSpeaker: SelectSpeaker(); break;
    case menu::SoundNone: SelectNiente(); break;

    // ---- "&File" ----
    case menu::RestoreMemory:
        RestoreMemorySnapshot();
        RequestResume();
        break;
    case menu::KeepMemory: KeepMemorySnapshot(); break;
    case menu::OpenScreenImage:
        if (LoadScreenImage()) PaintWindow();
        break;
    case menu::SaveScreenImage: SaveScreenImage(); break;
    case menu::AudioFileOpen:
        OpenAudioFile();
        RequestResume();
        break;
    case menu::AudioFileSettings:
        AudioFileDialog();
        RequestResume();
        break;
    case menu::Poke: PokeDialog(); break;
    case menu::Reset: ResetCommand(); break;
    case menu::Exit:
        ReleaseFullScreen();
        CloseHandler();
        break;

    // ---- "&Registratore" ----
    case menu::RecorderPlay:
        if (StartLiveInput()) RequestResume();
        break;
    case menu::RecorderStop:
        if (StopLiveInput()) RequestResume();
        break;

    // ---- window size ----
    case menu::Size1x1: ChooseWindowSize(false); break;
    case menu::Size2x1: ChooseWindowSize(true); break;
    case menu::FullScreen: EnterFullScreen(); break;

    // ---- dialogs ----
    case menu::CpuSpeed:
        SpeedDialog();
        SoundMenuSyncPending = true;
        RequestResume();
        break;
    case menu::ShowKeyboard: KeyboardDialog(); break;
    case menu::About: AboutDialog(); break;

    default: break;
    }
}

void AfterResumedCommand() {
    if (!SoundMenuSyncPending) return;
    SoundMenuSyncPending = false;
    SyncSoundMenu();
}

void RunCommand(int id) {
    DispatchCommand(id);
    if (TakeResumeRequest()) RunEmulation();
    AfterResumedCommand();
}

}  // namespace tevra
