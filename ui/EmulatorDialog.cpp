#include "ui/EmulatorDialog.h"

#include "tape/LiveInput.h"
#include "audio/SoundOutput.h"
#include "core/Options.h"
#include "files/Config.h"
#include "host/Input.h"
#include "host/Window.h"
#include "machine/PausedPicture.h"
#include "machine/FrameLoop.h"
#include "machine/Keyboard.h"
#include "machine/MachineState.h"
#include "machine/WindowModes.h"
#include "ui/Commands.h"
#include "ui/Dialogs.h"
#include "ui/MachineReports.h"
#include "ui/MenuMarks.h"
#include "ui/MenuResource.h"
#include "ui/OpenFile.h"
#include "ui/TapeCommands.h"
#include "ui/WindowIcon.h"
#include "machine/WindowTitle.h"
#include "host/Dialogs.h"

namespace tevra {

bool closeRequested = false;
bool firstPaintPending = true;

namespace {

// The options that start-up fixes before the option file is read.
void FixStartUpOptions() {
    Options.highVideoSync = 0;
    Options.audioMode = AudioMode::SoundCard;
    Options.fullScreen = 0;
    Options.windowWidth = 320;
    Options.windowHeight = 240;
    Options.beeperEnabled = 1;
    Options.lineTicks = 75;
}

}  // namespace

StartUp InitialiseDialog(std::string& why) {
    closeRequested = false;
    firstPaintPending = true;
    ListenForOptionChanges();
    InstallMachineReports();
    if (!host::OpenMainWindow(DefaultTitle, MainMenu(), why)) return StartUp::NoWindow;
    host::SetWindowIcon(WindowIcon());
    InstallSnapshotKeys();
    InstallTapeHandlers();
    InstallDroppedFileCommand();

    FilesInUse = FindFilePlaces();
    if (!LoadRom(FilesInUse.rom)) host::MessageBox("Non riesco a caricare la ROM");
    CompleteCreditLine(CreditPart::StartUp);
    PowerOnMachine();
    FixStartUpOptions();
    // Without a sound device the program goes on silent: its message has
    // been shown, every sound operation skips the missing buffer, and the
    // user's choice of output stays in the options and is saved unchanged.
    OpenSoundOutput();
    Options.savedAudioModeSpeed = Options.audioMode;
    Options.savedAudioModeMax = Options.audioMode;
    LoadPictureColours();
    if (ReadOptions(FilesInUse.config)) MarkAllFromOptions();
    OpenConfigForWriting(FilesInUse.config);
    PlaceStartWindow();
    return StartUp::Complete;
}

void OnPaint() {
    PaintWindow();
    if (!firstPaintPending) return;
    CompleteCreditLine(CreditPart::FirstPaint);
    firstPaintPending = false;
    if (Options.fullScreen == 1) {
        // Started in full screen: the whole of "Schermo intero" is done now,
        // so that the first click runs the emulation full screen.
        EnterFullScreen();
        PaintWindow();
    } else {
        ResumeEmulation();
    }
}

void CloseHandler() {
    closeRequested = true;
    // The options saved are those the live input's "Play" found, except the
    // sound output, which is the sound card's again.
    if (LiveInputActive) {
        Options.audioMode = 0;
        Options.lineTicks = SavedLineTicks;
        Options.romLoaderTrap = SavedRomLoaderTrap;
    }
    if (const auto failed = WriteOptions()) host::MessageBox("Non riesco a salvare le opzioni in " + failed->string());
}

void Run() {
    for (;;) {
        const host::Event event = host::WaitEvent();
        switch (event.kind) {
        case host::EventKind::Paint: OnPaint(); break;
        case host::EventKind::LeftButtonDown: ResumeEmulation(); break;
        case host::EventKind::Command:
            RunCommand(event.id);
            if (closeRequested) return;
            break;
        case host::EventKind::Close: CloseHandler(); return;
        case host::EventKind::Help: break;
        case host::EventKind::Key:
            // F11 switches full screen, Esc leaves it; the emulation stays
            // paused, as after "Schermo intero", "1:1" and "2:1".
            if (event.id == host::vk::F11) SwitchFullScreen();
            if (event.id == host::vk::Escape) LeaveFullScreenByKey();
            break;
        case host::EventKind::FileDropped:
            OpenDroppedFile();
            if (TakeResumeRequest()) ResumeEmulation();
            break;
        }
    }
}

}  // namespace tevra
