#include "tape/LoaderTrap.h"

#include <algorithm>

#include "tape/TapImage.h"
#include "core/Options.h"
#include "core/Z80State.h"

namespace tevra {

namespace {

constexpr uint16_t RomLoadExit = 0x053F;
constexpr uint8_t HeaderFlag = 0x00, DataFlag = 0xFF;

// The ROM's loader answers its caller with the carry: set for a block loaded
// whole with a matching checksum, clear for a failed load (a block that
// ends early, a wrong checksum, no block at all), after which the ROM says
// "R Tape loading error" or, looking for a header, tries the next block.
bool Answer(bool loaded) {
    Cpu.FlagWord = static_cast<uint16_t>(loaded ? Cpu.FlagWord | 1 : Cpu.FlagWord & ~1u);
    return true;
}

// The position after a block that ended at `next`; six bytes or fewer left:
// the tape starts again.
void MoveTo(int64_t next) {
    TapImage.position = static_cast<int64_t>(TapImage.size) - 6 > next ? static_cast<uint32_t>(next) : 0;
}

}  // namespace

bool TrappedLoad() {
    if (!TapImage.loaded || !Options.romLoaderTrap) return false;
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
    // The tape has run out (four bytes or fewer left): it starts again,
    // nothing is loaded, the load fails.
    if (size - 3 < flagAt) {
        TapImage.position = 0;
        return Answer(false);
    }
    // A block of no bytes has not even a flag: nothing is loaded, the load
    // fails, the tape moves on to the next block.
    if (length == 0) return Answer(false);
    // One past the block's last byte that the image holds.
    const int64_t end = std::min<int64_t>(flagAt + length, size);
    const uint8_t flag = TapByte(flagAt);
    int64_t q = flagAt + 1;
    if (flag == HeaderFlag && Cpu.A != HeaderFlag) {
        // A header met while something else is expected: its bytes are
        // counted, not written.
        Cpu.IX = static_cast<uint16_t>(Cpu.IX + Cpu.DE);
        q += Cpu.DE;
        Cpu.DE = 0;
        MoveTo(q + 1);
        return Answer(true);
    }
    if (flag != HeaderFlag && Cpu.A != DataFlag) {
        // A data block met while something else is expected: skipped whole.
        TapImage.position = static_cast<uint32_t>(flagAt + length);
        return Answer(true);
    }
    // As the ROM reads it: the flag, DE bytes stored at IX (none below the
    // ROM's end), then the checksum, which makes the XOR of them all 0. A
    // block that ends first has every byte after its flag stored, and the
    // tape moves on to the next block.
    uint8_t parity = flag;
    for (; Cpu.DE != 0 && q < end; --Cpu.DE, ++Cpu.IX, ++q) {
        if (Cpu.IX >= RomEnd) Memory[Cpu.IX] = TapImage.bytes[static_cast<size_t>(q)];
        parity ^= TapImage.bytes[static_cast<size_t>(q)];
    }
    if (q >= end) {
        MoveTo(flagAt + length);
        return Answer(false);
    }
    parity ^= TapImage.bytes[static_cast<size_t>(q)];
    MoveTo(q + 1);
    return Answer(parity == 0);
}

bool RomHasTrappableLoader() {
    constexpr uint16_t LoaderStart = 0x0556;  // INC D, the byte loader's first instruction
    return Memory[LoaderStart] == 0x14;
}

}  // namespace tevra
