// .sna snapshots: a 27-byte register header, then the 49,152 bytes of RAM
// from 0x4000 to 0xFFFF. The program counter is not in the header; it is
// pushed on the emulated stack, and SP in the header points at it.
//
//   0 I        1 HL'    3 DE'   5 BC'   7 F'    8 A'
//   9 HL      11 DE    13 BC   15 IY   17 IX
//  19 interrupts (bit 2)   20 R (all eight bits)   21 F   22 A
//  23 SP      25 interrupt mode   26 border colour
//
// Nothing in the file is checked; a byte past the end of a short file reads
// as 0xFF and bytes after the RAM image are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tevra {

constexpr std::size_t SnaHeaderBytes = 27;
constexpr std::size_t SnaBytes = SnaHeaderBytes + 0xC000;  // 49,179

// Sets the registers, the border and RAM from the file's bytes and pops the
// program counter. Clears the HALT state: the program resumes at the popped
// PC, not at a HALT it may have been waiting in.
void LoadSna(std::span<const uint8_t> file);

// The machine as a .sna file: PC is pushed for the image (through the ROM
// guard, so the two RAM bytes below SP keep it), then PC and SP are put back
// as they were.
std::vector<uint8_t> EncodeSna();

}  // namespace tevra
