// .sna snapshots: a 27-byte register header, then the 49,152 bytes of RAM
// from 0x4000 to 0xFFFF. The program counter is not in the header; it is
// pushed on the emulated stack, and SP in the header points at it.
//
//   0 I        1 HL'    3 DE'   5 BC'   7 F'    8 A'
//   9 HL      11 DE    13 BC   15 IY   17 IX
//  19 interrupts (bit 2)   20 R (all eight bits)   21 F   22 A
//  23 SP      25 interrupt mode   26 border colour
//
// A file shorter than 49,179 bytes is not a snapshot and is refused; bytes
// after the RAM image are ignored. Nothing else in the file is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "files/SnapshotImage.h"

namespace tevra {

constexpr std::size_t SnaHeaderBytes = 27;
constexpr std::size_t SnaBytes = SnaHeaderBytes + 0xC000;  // 49,179

// Decodes the file into the image (a copy of the machine, see
// SnapshotImage.h): the registers, the border and RAM, with the program
// counter popped. The HALT state is cleared: the program resumes at the
// popped PC, not at a HALT it may have been waiting in. False, the image
// untouched, for a file too short to be a snapshot.
bool DecodeSna(std::span<const uint8_t> file, SnapshotImage& image);

// Decodes the file into a copy of the machine and puts it in place when the
// file is a snapshot; a refused file changes nothing. True when it loaded.
bool LoadSna(std::span<const uint8_t> file);

// The machine as a .sna file: PC is pushed for the image (through the ROM
// guard, so the two RAM bytes below SP keep it), then PC and SP are put back
// as they were.
std::vector<uint8_t> EncodeSna();

}  // namespace tevra
