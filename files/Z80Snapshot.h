// .z80 snapshots, loaded only (saves are always .sna).
//
// Main header, bytes 0-29: A, F, BC, HL, PC, SP, I, R, flags (border in bits
// 1-3), DE, BC', DE', HL', A', F', IY, IX, IFF1, IFF2, mode (IM in bits 0-1).
// The first version follows it with the whole of RAM as one compressed
// stream and a four-byte end marker. Later versions set PC to 0 there and
// add an extended header (length word L, PC, hardware mode, L - 3 more
// bytes) and three blocks: length N, page number (8 = 0x4000, 4 = 0x8000,
// 5 = 0xC000), N compressed bytes; N = 0xFFFF is an uncompressed page.
//
// Compressed data: ED ED n v is n copies of v; any other byte is itself
// (an ED followed by another byte is both bytes as they stand).
//
// The loader does not look at version fields: it reads the file as the first
// version and, when that reading does not fit the file exactly, reads it
// again as a later version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tevra {

enum class Z80Load {
    Loaded,
    UnsupportedHardware,  // a hardware mode above 2: not a 48K machine
    BadFormat,            // the file ends inside the snapshot
};

// Reads the file's bytes into the machine. A failed load keeps whatever the
// readings stored before the failure. Nothing is written outside
// 0x4000-0xFFFF, whatever the bytes hold.
Z80Load LoadZ80(std::span<const uint8_t> file);

// At most this much of a file is read for the loader; no accepted snapshot
// comes near it.
constexpr std::size_t Z80ReadLimit = 16u << 20;

}  // namespace tevra
