/*
 * Keeps one copy of the machine in MemorySnapshot and copies it back on request: registers, loop
 * clocks, border and the RAM above the ROM. Keep and restore both walk the same field list in
 * EachField, each with its own lambda: keep assigns every live value into the record, and restore
 * assigns the reverse. Only keep restarts the throttle, from the host counter read at that moment.
 */
#include "files/MemorySnapshot.h"

#include <cstring>

#include "core/LoopClocks.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "host/Time.h"

namespace tevra {

MemorySnapshotRecord MemorySnapshot{};

namespace {

// One list of the fields for both directions, so keep and restore cannot
// drift apart.
template <typename Copy>
void EachField(MemorySnapshotRecord& r, Copy copy) {
    // Each call passes the record's field first and the live value second; the lambda alone
    // decides which way the copy goes.
    copy(r.A, Cpu.A);
    copy(r.BC, Cpu.BC);
    copy(r.DE, Cpu.DE);
    copy(r.HL, Cpu.HL);
    copy(r.AltBC, Cpu.AltBC);
    copy(r.AltDE, Cpu.AltDE);
    copy(r.AltHL, Cpu.AltHL);
    copy(r.SP, Cpu.SP);
    copy(r.PC, Cpu.PC);
    copy(r.FlagWord, Cpu.FlagWord);
    copy(r.AltFlagWord, Cpu.AltFlagWord);
    copy(r.PvSelector, Cpu.PvSelector);
    copy(r.NFlag, Cpu.NFlag);
    copy(r.XyByte, Cpu.XyByte);
    copy(r.AltA, Cpu.AltA);
    copy(r.RCounter, Cpu.RCounter);
    copy(r.IM, Cpu.IM);
    copy(r.IFF, Cpu.IFF);
    copy(r.FrameClock, FrameClock);
    copy(r.ScanLine, ScanLine);
    copy(r.Halted, Cpu.Halted);
    copy(r.BorderColour, BorderColour);
    copy(r.I, Cpu.I);
    copy(r.IX, Cpu.IX);
    copy(r.IY, Cpu.IY);
    copy(r.LineClock, LineClock);
    copy(r.SoundPeriod, SoundPeriod);
}

}  // namespace

void KeepMemorySnapshot() {
    EachField(MemorySnapshot, [](auto& kept, const auto& live) { kept = live; });
    // The RAM begins at RomEnd and runs for sizeof Ram (0xC000) bytes, the 48 KiB above the ROM.
    std::memcpy(MemorySnapshot.Ram, Memory + RomEnd, sizeof MemorySnapshot.Ram);
    RestartThrottle(host::ReadCounter());
}

void RestoreMemorySnapshot() {
    EachField(MemorySnapshot, [](const auto& kept, auto& live) { live = kept; });
    std::memcpy(Memory + RomEnd, MemorySnapshot.Ram, sizeof MemorySnapshot.Ram);
}

}  // namespace tevra
