#include "core/LoopClocks.h"

namespace tevra {

int32_t ScanLine = 0;
uint32_t FrameClock = 0;
uint32_t FRAME_TSTATES = FrameTStatesDefault;

}  // namespace tevra
