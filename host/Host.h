// Platform services the emulation calls. Two implementations exist: the SDL
// one for the program (host/sdl) and a scriptable one that tests link
// instead (host/test). Nothing here is called per instruction except the
// speaker gate, and only in the modes that drive the speaker.
#pragma once

namespace tevra {

// The host's speaker gate: on or off. Stands in for the PC speaker's gate bits.
void SpeakerGate(bool on);

}  // namespace tevra
