// A machine decoded from a snapshot file before it touches the running one:
// the registers, the border and the 48 KiB of RAM. A reader starts from a
// copy of the machine (what a file does not hold keeps its value) and
// decodes the whole file into it; only a file that decodes completely is
// put in place, so a refused file leaves the machine as it was.
#pragma once

#include <array>
#include <cstdint>

#include "core/Z80State.h"

namespace tevra {

struct SnapshotImage {
    Z80State cpu;
    uint8_t border = 0;
    std::array<uint8_t, 0xC000> ram{};  // 0x4000-0xFFFF

    // The byte at an address as the machine would read it once the image is
    // in place: RAM from the image, the ROM from the machine.
    uint8_t At(uint16_t address) const { return address >= RomEnd ? ram[address - RomEnd] : Memory[address]; }
    bool operator==(const SnapshotImage&) const = default;
};

// The machine as it is now.
SnapshotImage MachineImage();

// Puts the image's registers, border and RAM into the machine.
void PutInMachine(const SnapshotImage& image);

}  // namespace tevra
