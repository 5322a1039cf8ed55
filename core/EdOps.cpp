// The ED-prefixed instructions. T-states include the prefix.
//
//   40-7F  z=0 IN r,(C) 12 (70: flags only)   z=1 OUT (C),r 12 (71: value 0)
//          z=2 SBC HL,rr | ADC HL,rr 15       z=3 LD (nn),rr | LD rr,(nn) 20, nn read with ReadWord
//          z=4 NEG 8                          z=5 RETN / RETI 14, IFF unchanged
//          z=6 IM 0 1 1 2 0 1 1 2 8           z=7 LD I,A  LD R,A  LD A,I  LD A,R 9, RRD RLD 18
//   A0-A3, A8-AB   LDI CPI INI OUTI, LDD CPD IND OUTD 16
//   B0-B3, B8-BB   the repeating forms 21 while repeating, 16 at the end
//   everything else: undefined, a two-byte no-operation of 8 T-states
//
// LDIR and LDDR come in two forms, exchanged in the table by the ldirExact
// option: one byte per execution, or the whole block in one execution whose
// cost, a single byte, is (21 n - 5) mod 256.
#include <utility>

#include "core/Flags.h"
#include "core/OpHelpers.h"
#include "core/OpTables.h"
#include "core/Ports.h"

namespace tevra {

using namespace ops;

namespace {

constexpr uint8_t UndefinedCost = 8;

void Undefined() { Cost(UndefinedCost); }

constexpr bool IsDefinedEd(unsigned op) {
    if (op >= 0x40 && op <= 0x7F) return op != 0x77 && op != 0x7F;
    if (op >= 0xA0 && op <= 0xBB) return (op & 0x07) <= 3;
    return false;
}

// Step of the block instructions: +1 for the I forms, -1 for the D forms.
template <bool Up>
inline void Advance(uint16_t& reg) {
    reg = static_cast<uint16_t>(Up ? reg + 1 : reg - 1);
}

// One LDI/LDD transfer; nothing is stored, and nothing contended, in the ROM.
template <bool Up>
inline void TransferByte() {
    if (Cpu.DE >= RomEnd) {
        Memory[Cpu.DE] = Memory[Cpu.HL];
        Contend(Cpu.DE);
    }
    Advance<Up>(Cpu.DE);
    Advance<Up>(Cpu.HL);
    --Cpu.BC;
}

template <bool Up>
void LoadStep() {  // LDI, LDD
    TransferByte<Up>();
    LoadStepFlags(Cpu.BC != 0);
    Cost(16);
}

template <bool Up>
void LoadRepeatStep() {  // LDIR, LDDR one byte per execution
    TransferByte<Up>();
    LoadRepeatFlags();
    if (Cpu.BC != 0) {
        Cpu.PC = static_cast<uint16_t>(Cpu.PC - 2);
        Cost(21);
    } else {
        Cost(16);
    }
}

template <bool Up>
void LoadRepeatBlock() {  // LDIR, LDDR whole block in one execution
    unsigned count = 0;
    do {
        if (Cpu.DE >= RomEnd) Memory[Cpu.DE] = Memory[Cpu.HL];
        Contend(Cpu.DE);
        Advance<Up>(Cpu.DE);
        Advance<Up>(Cpu.HL);
        ++count;
        --Cpu.BC;
    } while (Cpu.BC != 0);
    // The cost is a single byte: 21 per byte and 5 less at the end, wrapping.
    Cost(static_cast<uint8_t>(21 * count - 5));
    LoadRepeatFlags();
}

template <bool Up>
void CompareStep() {  // CPI, CPD
    const uint8_t v = Up ? Memory[Cpu.HL] : ReadByte(Cpu.HL);
    Advance<Up>(Cpu.HL);
    --Cpu.BC;
    CompareStepFlags(v, Cpu.BC != 0);
    Cost(16);
}

template <bool Up>
void CompareRepeat() {  // CPIR, CPDR
    const uint8_t v = ReadByte(Cpu.HL);
    --Cpu.BC;
    Advance<Up>(Cpu.HL);
    if (v != Cpu.A && Cpu.BC != 0) {
        Cpu.PC = static_cast<uint16_t>(Cpu.PC - 2);
        Cost(21);
        return;
    }
    CompareRepeatEndFlags(v == Cpu.A, Cpu.BC != 0);
    Cost(16);
}

template <bool Up>
void InputStep() {  // INI, IND
    const uint8_t v = ReadPort(HiByte(Cpu.BC), LoByte(Cpu.BC));
    WriteByte(Cpu.HL, v);
    Dec8(HiByte(Cpu.BC));
    Advance<Up>(Cpu.HL);
    Cost(16);
}

template <bool Up>
void OutputStep() {  // OUTI, OUTD
    const uint8_t v = ReadByte(Cpu.HL);
    WritePort(LoByte(Cpu.BC), v);
    Dec8(HiByte(Cpu.BC));
    Advance<Up>(Cpu.HL);
    Cost(16);
}

inline void RepeatWhileB() {
    if (HiByte(Cpu.BC) != 0) {
        Cpu.PC = static_cast<uint16_t>(Cpu.PC - 2);
        Cost(21);
    } else {
        Cost(16);
    }
}

template <bool Up>
void InputRepeat() {  // INIR, INDR
    const uint8_t v = ReadPort(HiByte(Cpu.BC), LoByte(Cpu.BC));
    WriteByte(Cpu.HL, v);
    Advance<Up>(Cpu.HL);
    --HiByte(Cpu.BC);
    RepeatWhileB();
    BlockInputFlags(v);
}

template <bool Up>
void OutputRepeat() {  // OTIR, OTDR
    const uint8_t v = ReadByte(Cpu.HL);
    WritePort(LoByte(Cpu.BC), v);
    Advance<Up>(Cpu.HL);
    --HiByte(Cpu.BC);
    RepeatWhileB();
    BlockIoFlags();
}

template <unsigned Op>
void EdOp() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;

    if constexpr (!IsDefinedEd(Op)) {
        Undefined();
    } else if constexpr (Op >= 0xA0) {
        constexpr bool up = (y & 1) == 0;
        constexpr bool repeat = y >= 6;
        if constexpr (z == 0) {
            if constexpr (repeat) LoadRepeatStep<up>();
            else LoadStep<up>();
        } else if constexpr (z == 1) {
            if constexpr (repeat) CompareRepeat<up>();
            else CompareStep<up>();
        } else if constexpr (z == 2) {
            if constexpr (repeat) InputRepeat<up>();
            else InputStep<up>();
        } else {
            if constexpr (repeat) OutputRepeat<up>();
            else OutputStep<up>();
        }
    } else if constexpr (z == 0) {
        const uint8_t v = ReadPort(HiByte(Cpu.BC), LoByte(Cpu.BC));
        InputFlags(v);
        if constexpr (y != 6) Reg8<y>() = v;
        Cost(12);
    } else if constexpr (z == 1) {
        if constexpr (y == 6) WritePort(LoByte(Cpu.BC), 0);
        else WritePort(LoByte(Cpu.BC), Reg8<y>());
        Cost(12);
    } else if constexpr (z == 2) {
        if constexpr (q == 0) SbcWord(Pair<p>());
        else AdcWord(Pair<p>());
        Cost(15);
    } else if constexpr (z == 3) {
        const uint16_t address = ReadWord(Cpu.PC);
        Cpu.PC = static_cast<uint16_t>(Cpu.PC + 2);
        if constexpr (q == 0) WriteWord(address, Pair<p>());
        else Pair<p>() = ReadWord(address);
        Cost(20);
    } else if constexpr (z == 4) {
        Neg();
        Cost(8);
    } else if constexpr (z == 5) {
        Cpu.PC = Pop();  // RETN and RETI alike: IFF is left as it is
        Cost(14);
    } else if constexpr (z == 6) {
        constexpr uint16_t modes[4] = {0, 1, 1, 2};
        Cpu.IM = modes[y & 3];
        Cost(8);
    } else if constexpr (y == 0) {
        Cpu.I = Cpu.A;
        Cost(9);
    } else if constexpr (y == 1) {
        Cpu.RCounter = Cpu.A & 0x7F;
        Cpu.RBit7 = Cpu.A & 0x80;
        Cost(9);
    } else if constexpr (y == 2 || y == 3) {
        Cpu.A = y == 2 ? Cpu.I : ReadR();
        LoadAFlags();
        Cost(9);
    } else if constexpr (y == 4) {  // RRD
        const uint8_t m = Memory[Cpu.HL];
        const uint8_t lowNibble = Cpu.A & 0x0F;
        Cpu.A = static_cast<uint8_t>((Cpu.A & 0xF0) | (m & 0x0F));
        WriteByte(Cpu.HL, static_cast<uint8_t>(lowNibble << 4 | m >> 4));
        RrdFlags();
        Cost(18);
    } else {  // RLD
        const uint8_t m = Memory[Cpu.HL];
        const uint8_t lowNibble = Cpu.A & 0x0F;
        Cpu.A = static_cast<uint8_t>((Cpu.A & 0xF0) | (m >> 4));
        WriteByte(Cpu.HL, static_cast<uint8_t>(m << 4 | lowNibble));
        RldFlags();
        Cost(18);
    }
}

template <std::size_t... Op>
constexpr OpTable MakeEdTable(std::index_sequence<Op...>) {
    return {{&EdOp<Op>...}};
}

}  // namespace

constinit OpTable EdOpTable = MakeEdTable(std::make_index_sequence<256>{});

void InstallLdirHandlers(bool exact) {
    EdOpTable[0xB0] = exact ? &LoadRepeatStep<true> : &LoadRepeatBlock<true>;
    EdOpTable[0xB8] = exact ? &LoadRepeatStep<false> : &LoadRepeatBlock<false>;
}

}  // namespace tevra
