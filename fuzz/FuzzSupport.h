// What every file-reader fuzzer shares: a machine powered on with a small
// made-up ROM, the input written to a scratch file so that the program's own
// readers open it by name, and a few frames run afterwards so that whatever
// was loaded is also executed.
//
// A fuzzer is one LLVMFuzzerTestOneInput that calls PowerOn, writes the
// input with ScratchFile, runs the reader, checks what the reader promises
// (Require) and calls RunFrames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace tevra::fuzz {

// The made-up ROM: IM 1, EI, then HALT in a loop; at 0x0038 EI, RET. Every
// other byte is 0x00 (NOP). It is enough for a loaded program to take its
// frame interrupts and return to itself.
constexpr std::size_t TestRomBytes = 0x4000;
std::span<const uint8_t> TestRom();

// The machine as start-up leaves it with the made-up ROM, and a test host
// whose counter never makes the throttle wait.
void PowerOn();

// Writes the input to a file of this name in a folder of this process in
// RAM (/dev/shm when there is one) and returns its path. The same file is
// overwritten at every call.
std::filesystem::path ScratchFile(const char* name, const uint8_t* data, std::size_t size);

// Runs the emulation for a few frames (FramesAfterLoad), then pauses it.
// TEVRA_FUZZ_FRAMES in the environment sets another number; 0 leaves the
// machine alone, for long runs that fuzz the readers alone at their much
// higher speed.
constexpr int FramesAfterLoad = 2;
void RunFrames();

// A promise of the reader that this input broke: prints what and aborts, so
// that the fuzzer keeps the input as a finding.
void Require(bool condition, const char* what);

// True when 0x0000-0x3FFF still holds the made-up ROM.
bool RomUntouched();

}  // namespace tevra::fuzz
