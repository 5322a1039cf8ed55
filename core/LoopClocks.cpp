#include "core/LoopClocks.h"

namespace tevra {

int32_t ScanLine = 0;
uint32_t FrameClock = 0;
uint32_t FRAME_TSTATES = FrameTStatesDefault;
uint16_t LineClock = 0;
uint16_t SoundPeriod = 225;
uint64_t ThrottleRef = 0;

void ResetLoopClocks() {
    ScanLine = 0;
    FrameClock = 0;
    FRAME_TSTATES = FrameTStatesDefault;
    LineClock = 0;
    SoundPeriod = 225;
    ThrottleRef = 0;
}

}  // namespace tevra
