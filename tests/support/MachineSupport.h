// Helpers for tests that run the whole machine on the scriptable host:
// power-on state, the genuine ROM, a per-frame script and the screen read
// back as text through the ROM's own character set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevra::testsupport {

// The genuine 48K ROM: $TEVRA_TEST_ROM, else the shared copy; nothing when
// neither exists.
std::optional<std::vector<uint8_t>> GenuineRom();

// Resets the test host and the machine to the state start-up leaves: RAM
// and ROM area zero (then the ROM copied in when given), every step of the
// start table at power-on with the built-in settings (options built in, no
// function-key command and no listener for option changes), sound output
// open, counter advancing one throttle period per read.
void PowerOn(const std::vector<uint8_t>* rom = nullptr);

// Runs the emulation from a paused machine; `perFrame` is called once per
// frame with the frame number (0 first) and returns false to pause there.
// Returns the number of frames run.
int RunFrames(const std::function<bool(int frame)>& perFrame);

// Runs `frames` whole frames, then pauses.
void RunFor(int frames);

// Keys to type, each held for `holdFrames` and followed by as many frames
// up, as a person types. An entry is a list of virtual keys held together.
struct Keystroke {
    std::vector<int> keys;
};
// Frames the typing takes; call from a per-frame script with the frame
// number relative to the typing's start.
void TypeStep(const std::vector<Keystroke>& strokes, int frame, int holdFrames = 4);
int TypingFrames(const std::vector<Keystroke>& strokes, int holdFrames = 4);

// One character row (0-23) of the screen as text, each cell matched
// against the ROM's character set (normal or inverse); "©" and "£" as
// UTF-8, "?" for a cell that matches no character.
std::string ScreenRow(int row);

}  // namespace tevra::testsupport
