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
// again as a later version, into the same image: what the first reading
// expanded stays wherever the blocks write nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/SnapshotImage.h"

namespace tevra {

enum class Z80Load {
    Loaded,
    UnsupportedHardware,  // a well-formed snapshot whose hardware mode (above 2) is not a 48K machine
    BadFormat,            // not a .z80 snapshot: the file ends inside it, or its parts do not fit
};

// Decodes the file into the image (a copy of the machine, see
// SnapshotImage.h). A refused file leaves the image part-written. Nothing
// is written outside 0x4000-0xFFFF, whatever the bytes hold. A later-version
// file whose hardware mode is not 48K's is UnsupportedHardware only when its
// headers and the blocks after them fill the file exactly; otherwise it is
// BadFormat, as text or random bytes read as such a file are.
Z80Load DecodeZ80(std::span<const uint8_t> file, SnapshotImage& image);

// Decodes the file into a copy of the machine and puts it in place when it
// loads; a refused file changes nothing.
Z80Load LoadZ80(std::span<const uint8_t> file);

// At most this much of a file is read for the loader; no accepted snapshot
// comes near it.
constexpr std::size_t Z80ReadLimit = 16u << 20;

}  // namespace tevra
