/*
 * Copies the registers, the border and the RAM above the ROM between the running machine and an
 * image, in either direction; the ROM bytes are never copied.
 */
#include "files/SnapshotImage.h"

#include <algorithm>

#include "core/Ports.h"

namespace tevra {

SnapshotImage MachineImage() {
    SnapshotImage image;
    image.cpu = Cpu;
    image.border = BorderColour;
    std::copy(Memory + RomEnd, Memory + 0x10000, image.ram.begin());
    return image;
}

void PutInMachine(const SnapshotImage& image) {
    Cpu = image.cpu;
    BorderColour = image.border;
    std::copy(image.ram.begin(), image.ram.end(), Memory + RomEnd);
}

}  // namespace tevra
