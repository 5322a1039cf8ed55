// The frame loop's clocks. The loop owns and advances them; the processor
// core reads some of them (contention reads ScanLine, HALT reads FrameClock)
// and the memory snapshot keeps and restores them. The throttle's reference
// is kept here too, behind the operations below, so that every change to it
// is one of them.
#pragma once

#include <cstdint>

namespace tevra {

// Scan lines in a frame.
constexpr int32_t LinesPerFrame = 312;

// Current scan line, 0 to LinesPerFrame - 1; line 0 starts right after the
// frame interrupt.
extern int32_t ScanLine;
// T-states executed in the current frame.
extern uint32_t FrameClock;
// Length of a frame in the frame-timed mode: 69,887 T-states, set at start-up.
extern uint32_t FRAME_TSTATES;
// T-states towards the next line step (line-timed) or sound step (frame-timed).
extern uint16_t LineClock;
// T-states per sound step in the frame-timed mode; 225 from every loop entry.
extern uint16_t SoundPeriod;

constexpr uint32_t FrameTStatesDefault = 69887;

// Puts every clock above into its power-on state: line 0, no T-states
// counted, the default frame length, the throttle's reference at 0.
void ResetLoopClocks();

// The throttle's reference: the counter reading at which the current
// throttle period started.
uint64_t ThrottleRef();
// A new period starts at this counter reading: the counter now at a loop
// entry, after F4 and when F9 switches maximum speed off.
void RestartThrottle(uint64_t reading);
// The reference moves on by one period of `ticks`.
void AdvanceThrottle(uint64_t ticks);
// The reference moves by a few ticks either way: the sound writer steering
// the emulation towards the sound device's clock.
void NudgeThrottle(int64_t ticks);

}  // namespace tevra
