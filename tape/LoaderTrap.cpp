#include "tape/LoaderTrap.h"

#include "tape/TapImage.h"
#include "core/Options.h"
#include "core/Z80State.h"

namespace tevra {

namespace {

constexpr uint16_t RomLoadExit = 0x053F;
constexpr uint8_t HeaderFlag = 0x00, DataFlag = 0xFF;

// Copies `DE` bytes of the image from offset q to IX, dropping those meant
// for the ROM; the image offset after the last byte.
int64_t CopyBlock(int64_t q, bool write) {
    for (; Cpu.DE != 0; --Cpu.DE, ++Cpu.IX, ++q)
        if (write && Cpu.IX >= RomEnd) Memory[Cpu.IX] = TapByte(q);
    return q;
}

}  // namespace

bool TrappedLoad() {
    if (!TapImage.loaded || !Options.romLoaderTrap) return false;
    Cpu.FlagWord |= 1;  // carry: the ROM always sees a successful load
    // The return address goes where a CALL to the exit would leave it, and
    // the ROM continues there.
    Push(RomLoadExit);
    Cpu.SP = static_cast<uint16_t>(Cpu.SP + 2);
    Cpu.PC = RomLoadExit;
    // The trapped call costs the INC D it replaces.
    Cpu.InstrTStates = 4;

    const int64_t size = TapImage.size;
    const int64_t p = TapImage.position;
    const uint32_t length = TapLength(p);
    const int64_t flagAt = p + 2;
    TapImage.position = static_cast<uint32_t>(flagAt);
    // Four bytes or fewer left: the tape starts again, nothing is loaded.
    if (size - 3 < flagAt) {
        TapImage.position = 0;
        return true;
    }
    const uint8_t flag = TapByte(flagAt);
    int64_t q = flagAt + 1;
    if (flag == HeaderFlag) {
        q = CopyBlock(q, Cpu.A == HeaderFlag);
    } else if (Cpu.A == DataFlag) {
        q = CopyBlock(q, true);
    } else {
        // A data block met while something else is expected: skipped whole.
        TapImage.position = static_cast<uint32_t>(flagAt + length);
        return true;
    }
    // Past the checksum; six bytes or fewer left: the tape starts again.
    const int64_t next = q + 1;
    TapImage.position = size - 6 > next ? static_cast<uint32_t>(next) : 0;
    return true;
}

bool RomHasTrappableLoader() {
    constexpr uint16_t LoaderStart = 0x0556;  // INC D, the byte loader's first instruction
    return Memory[LoaderStart] == 0x14;
}

}  // namespace tevra
