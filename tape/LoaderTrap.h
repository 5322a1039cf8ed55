// The ROM loader trap: with a tape image loaded and "Intercetta routine
// della ROM" on, the INC D that starts the 48K ROM's byte loader (0x0556)
// copies the next block of the image straight into memory instead, and the
// ROM continues at 0x053F, the exit its load and save routines share, with
// the answer the ROM's loader would give for that block on a real tape.
//
// Registers as the ROM's byte loader receives them:
//   A    flag byte expected: 0x00 header, 0xFF data       unchanged
//   IX   destination                                       advanced by the bytes stored or counted
//   DE   bytes to load                                     less the bytes stored; kept on a skip
//   F    carry: load or verify (ignored)                   carry: set when the block loaded whole
//                                                          with its checksum, clear when it ended
//                                                          early, its checksum is wrong, it is
//                                                          empty or the tape has run out
//   PC   0x0557                                            0x053F (also left at SP - 2)
// The trap writes only bytes the block holds within the image.
#pragma once

namespace tevra {

// The trap's body, installed as the core's LoaderTrapHook. Called only at
// PC 0x0557; returns false (INC D runs) when no image is loaded or the trap
// is off.
bool TrappedLoad();

// The ROM in memory has the INC D that starts the 48K ROM's byte loader at
// 0x0556, so the trap can serve. Other ROMs (the free replacement ROM among
// them) keep their loader elsewhere: with them a tape is only heard through
// the generated signal, whatever the trap option says.
bool RomHasTrappableLoader();

}  // namespace tevra
