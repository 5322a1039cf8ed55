// The host's speaker gate, the one platform service the processor calls
// apart from the clock: on or off, standing in for the PC speaker's gate
// bits. Called per instruction only in the modes that drive the speaker.
#pragma once

#include <cstdint>

namespace tevra {

// `moment` is when the change happens on the emulation's own schedule, in
// counter ticks (see SpeakerMoment): the speaker plays the changes at their
// moments, so its pitch is the emulated one however the host runs the loop.
// Every call, a change or not, also tells the speaker that the emulation has
// reached `moment`.
void SpeakerGate(bool on, uint64_t moment);

}  // namespace tevra
