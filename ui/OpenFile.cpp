#include "ui/OpenFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "ui/SnapshotCommands.h"
#include "host/Dialogs.h"
#include "host/Input.h"
#include "machine/FrameLoop.h"
#include "machine/WindowModes.h"
#include "ui/FileMessages.h"
#include "ui/ScreenImageCommands.h"
#include "ui/RecordingCommands.h"
#include "ui/TapeCommands.h"

namespace tevra {

namespace {

std::string StartFile;

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The program was never paused: it runs on after the file, also when the
// file could not be opened, except after a screen image, which stays shown
// paused as "Apri immagine..." leaves it.
void OpenStartFile() {
    OpenFileByName(StartFile);
    if (LowerExtension(StartFile) != ".scr") RequestResume();
}

}  // namespace

void OpenFileByName(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".tap") {
        OpenTapeFile(path);
    } else if (ext == ".sna" || ext == ".z80") {
        // As "Apri snapshot...": a loaded snapshot runs.
        if (LoadSnapshotFile(path)) RequestResume();
    } else if (ext == ".wav" || ext == ".raw") {
        OpenAudioFileNamed(path);
        RequestResume();
    } else if (ext == ".scr") {
        if (LoadScreenImageFile(path)) PaintWindow();
    } else {
        host::MessageBox(CannotOpenFileMessage);
    }
}

void OpenDroppedFile() {
    if (const auto path = host::TakeDroppedFile()) OpenFileByName(*path);
}

void InstallDroppedFileCommand() { FunctionKeyCommands.openDroppedFile = &OpenDroppedFile; }

void OpenAfterBoot(const std::string& path) {
    StartFile = path;
    RunAfterFrames(RomBootFrames, &OpenStartFile);
}

}  // namespace tevra
