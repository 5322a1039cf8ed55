/*
 * Chooses which tape source feeds EarLevel, and puts every tape component back into its power-on
 * state. SelectTapeSource is the only function here that changes TapeInputSource and
 * TapeDrivesEar, and it changes both together.
 */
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

void TakeTapeSample(TapeSource source) {
    const uint8_t sample = source == TapeSource::AudioFile    ? NextAudioFileSample()
                           : source == TapeSource::TapeSignal ? NextSignalSample()
                                                              : NextCaptureSample();
    // Only samples of 129 and up are high; 0x40 is bit 6 of the port 0xFE value.
    EarLevel = sample > 128 ? 0x40 : 0;
}

void ResetTapeInput() {
    StopTapeInput();
    TapeSampleClock = 0;
    PowerOnTapImage();
    PowerOnPulseRing();
    ResetAudioFileInput();
    ResetLiveInput();
}

}  // namespace tevra
