// The frame loop's clocks. The loop owns and advances them; the processor
// core reads them (contention reads ScanLine, HALT reads FrameClock).
#pragma once

#include <cstdint>

namespace tevra {

// Current scan line, 0-311; line 0 starts right after the frame interrupt.
extern int32_t ScanLine;
// T-states executed in the current frame.
extern uint32_t FrameClock;
// Length of a frame in the frame-timed mode: 69,887 T-states, set at start-up.
extern uint32_t FRAME_TSTATES;

constexpr uint32_t FrameTStatesDefault = 69887;

}  // namespace tevra
