/*
 * Defines the frame loop's clocks with their power-on values, and the throttle's reference, which
 * only the functions in this file read or change.
 */
#include "core/LoopClocks.h"

namespace tevra {

int32_t ScanLine = 0;
uint32_t FrameClock = 0;
uint32_t FRAME_TSTATES = FrameTStatesDefault;
uint16_t LineClock = 0;
uint16_t SoundPeriod = 225;

namespace {

uint64_t Reference = 0;

}  // namespace

void ResetLoopClocks() {
    ScanLine = 0;
    FrameClock = 0;
    FRAME_TSTATES = FrameTStatesDefault;
    LineClock = 0;
    SoundPeriod = 225;
    Reference = 0;
}

uint64_t ThrottleRef() { return Reference; }

void RestartThrottle(uint64_t reading) { Reference = reading; }

void AdvanceThrottle(uint64_t ticks) { Reference += ticks; }

// A negative count wraps to a large unsigned value, so the modular addition moves the reference
// back.
void NudgeThrottle(int64_t ticks) { Reference += static_cast<uint64_t>(ticks); }

}  // namespace tevra
