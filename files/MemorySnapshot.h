// One complete copy of the machine kept in memory (F4) and restored (F5):
// registers with the flag storage as it is held, the loop's clocks, the
// border and the 48 KiB of RAM. The ROM, the options, the poke, the tape and
// the sound output are not part of it.
#pragma once

#include <cstdint>

namespace tevra {

struct MemorySnapshotRecord {
    uint8_t A;
    uint16_t BC, DE, HL;
    uint16_t AltBC, AltDE, AltHL;
    uint16_t SP, PC;
    uint16_t FlagWord, AltFlagWord;
    uint8_t PvSelector, NFlag, XyByte;
    uint8_t AltA;
    uint8_t RCounter;  // all eight bits as held; RBit7 keeps its current value
    uint16_t IM, IFF;
    uint32_t FrameClock;
    int32_t ScanLine;
    uint32_t Halted;
    uint8_t BorderColour;
    uint8_t I;
    uint16_t IX, IY;
    uint16_t LineClock, SoundPeriod;
    uint8_t Ram[0xC000];
};

// All zero until the first keep.
extern MemorySnapshotRecord MemorySnapshot;

// Copies the machine into the record and restarts the throttle's period.
void KeepMemorySnapshot();
// Copies the record back into the machine. The caller resumes the emulation.
void RestoreMemorySnapshot();

}  // namespace tevra
