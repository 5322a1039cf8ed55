/*
 * Builds the window titles from the tape state. An audio file used as tape input comes first, then
 * a loaded tape image; with neither, the program's own title is used.
 */
#include "machine/WindowTitle.h"

#include "tape/AudioFile.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"

namespace tevra {

const char* const DefaultTitle = "Tevra - Emulatore Zx Spectrum";

std::string FileTitle(std::string_view name) {
    std::string title = "Tevra - [";
    title += name;
    title += ']';
    return title;
}

std::string ResetTitle() {
    if (TapeInputSource == TapeSource::AudioFile) return FileTitle(AudioFileName);
    if (TapImage.loaded) return FileTitle(TapImage.name);
    return DefaultTitle;
}

bool ResetCommandClearsTitle() { return !TapImage.loaded && TapeInputSource == TapeSource::None; }

}  // namespace tevra
