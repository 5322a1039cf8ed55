#include "tape/TapeInput.h"

#include "core/Options.h"
#include "tape/LoaderTrap.h"
#include "tape/TapImage.h"

namespace tevra {

TapeSource TapeInputSource = TapeSource::None;
uint32_t TapeSampleClock = 0;

void SelectTapeSource(TapeSource source) {
    TapeInputSource = source;
    TapeDrivesEar = source != TapeSource::None;
}

void SelectTapeSignalOrTrap() {
    SelectTapeSource(Options.romLoaderTrap && RomHasTrappableLoader() ? TapeSource::None : TapeSource::TapeSignal);
}

void StopTapeInput() { SelectTapeSource(TapeSource::None); }

void ResetTapeInput() {
    StopTapeInput();
    TapeSampleClock = 0;
    TapImage = TapImageState{};
    PulseRing = PulseRingState{};
    ResetAudioFileInput();
    ResetLiveInput();
}

}  // namespace tevra
