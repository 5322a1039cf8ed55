// The tape input: which source drives the tape input level (EarLevel, read
// as bit 6 of port 0xFE), the clock that says when the next sample is due,
// the sampling the frame loop does after every instruction, and the tape's
// power-on state. Only the functions here choose the source.
//
//   source       sample due every                    sample
//   None         -                                   -
//   AudioFile    3,500,000 / AudioFileRate T-states  next byte of the recording
//   TapeSignal   79 T-states                         next sample of the pulse ring
//   LiveInput    79 T-states, line-timed loop only   next byte of the capture block
//
// A sample above 128 is a high level (0x40), any other a low one (0). At most
// one sample is taken per instruction, however far the clock has run.
#pragma once

#include <cstdint>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "tape/AudioFile.h"
#include "tape/LiveInput.h"
#include "tape/TapeSignal.h"

namespace tevra {

enum class TapeSource : int32_t {
    None = 0,
    AudioFile = 1,   // a .wav or .raw recording
    TapeSignal = 2,  // the tape image played as pulses
    LiveInput = 3,   // the sound card's input
};

// The source in force. Read anywhere; chosen only by the functions below.
extern TapeSource TapeInputSource;
// T-states run since the last sample was taken.
extern uint32_t TapeSampleClock;

// T-states per sample of the tape signal and of the live input (44,100
// samples per second).
constexpr uint32_t TapeSamplePeriod = 3'500'000 / 44'100;

// `source` drives the tape input from now on (None: no source does).
void SelectTapeSource(TapeSource source);
// After a .tap is opened or the tape settings applied: the loader trap
// serves (no source) when it is on and the ROM has the loader it knows,
// otherwise the tape signal does.
void SelectTapeSignalOrTrap();
// No source drives the tape input: F12, the end of the tape signal, a
// recording closed, the live input stopped.
void StopTapeInput();

// Every owner of the tape into its power-on state: no source, the sample
// clock at 0, an empty tape image, the pulse ring as at start-up, no
// recording open at the rate 44,100, the live input stopped (its capture
// released) with an empty block.
void ResetTapeInput();

// Takes the next sample of `source` into EarLevel. Out of line: a sample is
// due only every 79 T-states or more, the check after every instruction.
void TakeTapeSample(TapeSource source);

// One tape sample when one is due, for the source in force; called by the
// frame loop after every instruction. The live input is read only by the
// line-timed loop. Returns true when the source failed (a capture block
// could not be locked): the loop then stops.
template <bool LineTimed>
inline bool SampleTape() {
    const TapeSource source = TapeInputSource;
    if (source == TapeSource::None || (!LineTimed && source == TapeSource::LiveInput)) return false;
    TapeSampleClock += Cpu.InstrTStates;
    const uint32_t period = source == TapeSource::AudioFile ? AudioFileStep(AudioFileRate) : TapeSamplePeriod;
    if (TapeSampleClock < period) return false;
    TapeSampleClock -= period;
    TakeTapeSample(source);
    return LineTimed && CaptureLockFailed;
}

}  // namespace tevra
