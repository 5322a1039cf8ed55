#include "ui/Commands.h"

#include "tape/LiveInput.h"
#include "audio/SoundOutput.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "files/MemorySnapshot.h"
#include "ui/SnapshotCommands.h"
#include "host/Window.h"
#include "ui/MenuIds.h"
#include "machine/FrameLoop.h"
#include "machine/Keyboard.h"
#include "machine/MachineState.h"
#include "machine/WindowModes.h"
#include "ui/Dialogs.h"
#include "ui/EmulatorDialog.h"
#include "ui/MachineReports.h"
#include "ui/MenuMarks.h"
#include "ui/ScreenImageCommands.h"
#include "ui/RecordingCommands.h"
#include "ui/TapeCommands.h"
#include "machine/WindowTitle.h"

namespace tevra {

namespace {

bool SoundMenuSyncPending = false;

void SetJoystick(int value) {
    Options.joystick = value;
    MarkJoystick();
}

// Also while maximum speed is on: the loop reads the rate at its next frame.
void SetRefreshRate(int rate) {
    Options.refreshRate = rate;
    MarkRefreshRate();
}

// The output choices are open only at 100 % speed with maximum speed off:
// otherwise audioMode holds a forced value whose own choice comes back later.
bool SoundChoiceOpen() { return Options.lineTicks == 75 && Options.maxSpeed == 0; }

void ChooseSoundOutput(int audioMode, int beeperEnabled) {
    if (!SoundChoiceOpen()) return;
    Options.audioMode = audioMode;
    Options.beeperEnabled = beeperEnabled;
    MarkSoundOutput();
}

// The ROM starts again from address 0 with the registers, the interrupt
// mode and RAM as they are. The interrupt flip-flop and the HALT state are
// cleared as F6 clears them: a HALT left pending would otherwise move PC one
// byte on at the next frame end, somewhere in the ROM's start-up, and an
// enabled interrupt could be taken before the ROM's first DI.
// Unlike F6, the title changes only while no tape input names a file.
void ResetCommand() {
    ResetMachine();
    if (ResetCommandClearsTitle()) host::SetWindowTitle(DefaultTitle);
    RequestResume();
}

// F3 and "Apri snapshot...": a loaded snapshot runs at once.
void OpenSnapshotCommand() {
    if (OpenSnapshot()) RequestResume();
}

}  // namespace

void SelectStandard() { ChooseSoundOutput(AudioMode::SoundCard, 1); }
void SelectSpeaker() { ChooseSoundOutput(AudioMode::NoSoundCard, 1); }
void SelectNiente() { ChooseSoundOutput(AudioMode::NoSoundCard, 0); }

void InstallSnapshotKeys() {
    FunctionKeyCommands.saveSnapshot = &SaveSnapshot;
    FunctionKeyCommands.openSnapshot = &OpenSnapshotCommand;
}

void DispatchCommand(int id) {
    switch (id) {
    // ---- toggles ----
    case menu::HighVideoSync:
        // Frame-timed again: the current frame ends at once.
        if (!FlipToggle(id, Options.highVideoSync)) FrameClock = FRAME_TSTATES;
        break;
    case menu::LowRamContention: FlipToggle(id, Options.lowRamContention); break;
    case menu::Ldir: InstallLdirHandlers(FlipToggle(id, Options.ldirExact)); break;
    case menu::Issue2: FlipToggle(id, Options.issue2); break;
    case menu::TvEmulation: FlipToggle(id, Options.tvEmulation); break;
    case menu::TapeSound: FlipToggle(id, Options.tapeSound); break;

    // ---- radio groups ----
    case menu::JoystickKempston: SetJoystick(Joystick::Kempston); break;
    case menu::JoystickCursor: SetJoystick(Joystick::Cursor); break;
    case menu::JoystickSinclair: SetJoystick(Joystick::Sinclair); break;
    case menu::JoystickNone: SetJoystick(Joystick::None); break;
    case menu::Refresh50: SetRefreshRate(1); break;
    case menu::Refresh25: SetRefreshRate(2); break;
    case menu::Refresh16: SetRefreshRate(3); break;
    case menu::Refresh12: SetRefreshRate(4); break;
    case menu::Refresh10: SetRefreshRate(5); break;
    case menu::SoundStandard: SelectStandard(); break;
    case menu::SoundSpeaker: SelectSpeaker(); break;
    case menu::SoundNone: SelectNiente(); break;

    // ---- "&File" ----
    case menu::OpenSnapshot: OpenSnapshotCommand(); break;
    case menu::SaveSnapshot: SaveSnapshot(); break;
    case menu::RestoreMemory:
        RestoreMemorySnapshot();
        RequestResume();
        break;
    case menu::KeepMemory: KeepMemorySnapshot(); break;
    case menu::OpenScreenImage:
        if (LoadScreenImage()) PaintWindow();
        break;
    case menu::SaveScreenImage: SaveScreenImage(); break;
    case menu::TapeOpen: OpenTape(); break;
    case menu::TapeSettings: TapeSettings(); break;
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
        if (PlayRecorder()) RequestResume();
        MarkRecorder();
        MarkSoundOutput();
        break;
    case menu::RecorderStop:
        if (StopLiveInput()) RequestResume();
        MarkRecorder();
        MarkSoundOutput();
        break;

    // ---- window size ----
    // WindowModes.h reports the size to MenuMarks.h.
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
    MarkSoundOutput();
}

void RunCommand(int id) {
    DispatchCommand(id);
    if (TakeResumeRequest()) ResumeEmulation();
    AfterResumedCommand();
}

}  // namespace tevra
