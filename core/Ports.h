// The Spectrum's input/output as the processor sees it.
//
// Ports are decoded by the whole low byte of the address:
//   0xFE        ULA: keyboard half-rows and tape input (read), border and beeper (write)
//   0x1F        Kempston joystick (read)
//   0xFF, 0xFB  noise, 0-254 (read)
//   others      read as 0
#pragma once

#include <cstdint>

namespace tevra {

// Eight half-rows, selected by a 0 in bit n of the high address byte; a
// pressed key clears its bit (0-4); bits 5-7 stay 1.
extern uint8_t KeyboardMatrix[8];
// Kempston byte, active high: bit 0 right, 1 left, 2 down, 3 up, 4 fire.
extern uint8_t KempstonState;
// Tape input level: 0x40 high, 0 low. Set by the tape input's sampling.
extern uint8_t EarLevel;
// A tape source drives bit 6 of port 0xFE (from EarLevel) and keeps the
// speaker gate off at frame ends. Set only by the tape input's choice of
// source (tape/TapeInput.h); the processor knows no more of the tape.
extern bool TapeDrivesEar;
extern uint8_t BorderColour;  // 0-7
extern uint8_t BeeperLevel;   // 180 high, 128 low, 0 before the first write
extern uint8_t LastOutByte;   // the most recent OUT value, any port

constexpr uint8_t BeeperHigh = 180;
constexpr uint8_t BeeperLow = 128;

// Puts every value above into its power-on state: no key down, no tape
// input driving bit 6, border and beeper at 0, nothing written yet. The
// tape input's own state is reset by its owner (ResetTapeInput).
void ResetPorts();

// Reads a port. It sets no flags: each IN instruction sets its own.
uint8_t ReadPort(uint8_t high, uint8_t low);
// Writes a port; only the low byte of the address takes part.
void WritePort(uint8_t low, uint8_t value);

// The moment, in counter ticks, that the running emulation stands for: the
// throttle's reference (when the current line or sound period is due to
// start) plus the part of the period already run. It advances by exactly
// lineTicks per period however the host schedules the loop, so speaker gate
// changes stamped with it keep the emulated pitch. At maximum speed nothing
// holds the emulation to a schedule, and the counter itself is the moment.
uint64_t SpeakerMoment();

}  // namespace tevra
