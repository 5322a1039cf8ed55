// The DD- and FD-prefixed instructions. Both prefixes use this one table on
// the IX slot; the FD prefix puts IY there for the duration of the
// instruction. T-states include the prefix.
//
//   09 19 29 39  ADD IX,rr 15          21 LD IX,nn 14 (ReadWord)   22 2A LD (nn),IX / LD IX,(nn) 20
//   23 2B        INC/DEC IX 10         24 25 2C 2D INC/DEC IXH, IXL 8    26 2E LD IXH/IXL,n 11
//   34 35        INC/DEC (IX+d) 23     36 LD (IX+d),n 19
//   40-7F        LD with IXH/IXL 8; LD r,(IX+d) and LD (IX+d),r 19 with the real H and L
//   80-BF        ALU A,IXH/IXL 8; ALU A,(IX+d) 19
//   CB           DD CB d op: 23, BIT 20
//   CD           a two-byte no-operation of 4
//   E1 E3 E5 E9 F9  POP IX 14, EX (SP),IX 23, PUSH IX 15, JP (IX) 8, LD SP,IX 10
// Every other byte (no H, L or (HL) operand, and LD IXH,IXH / LD IXL,IXL) is
// undefined: the pair does nothing and costs 8; the next byte starts a new
// instruction.
#include <utility>

#include "core/Flags.h"
#include "core/OpHelpers.h"
#include "core/OpTables.h"

namespace tevra {

using namespace ops;

namespace {

constexpr uint8_t UndefinedCost = 8;

constexpr bool IsIndexLoad(unsigned op) {  // 40-7F with an index meaning
    const unsigned y = (op >> 3) & 7, z = op & 7;
    if (op == 0x76 || op == 0x64 || op == 0x6D) return false;
    return y == 4 || y == 5 || z == 4 || z == 5 || y == 6 || z == 6;
}

constexpr bool IsIndexAlu(unsigned op) {  // 80-BF with an index meaning
    const unsigned z = op & 7;
    return z == 4 || z == 5 || z == 6;
}

// ---- DD CB d op ----
//   group 0: read plainly, shift/rotate, copy into the register (code != 6), WriteByte; 23
//   group 1: TestBit on ReadByte; no register changes; 20
//   groups 2, 3: RES/SET likewise with the register copy; 23
using IndexCbHandler = void (*)(uint16_t address);

template <unsigned Op>
void IndexCbOp(uint16_t address) {
    constexpr unsigned group = Op >> 6, y = (Op >> 3) & 7, z = Op & 7;
    if constexpr (group == 1) {
        TestBit(y, ReadByte(address));
        Cost(20);
    } else {
        uint8_t v = Memory[address];
        if constexpr (group == 0) ShiftOp<y>(v);
        else if constexpr (group == 2) v &= static_cast<uint8_t>(~(1u << y));
        else v |= static_cast<uint8_t>(1u << y);
        if constexpr (z != 6) Reg8<z>() = v;
        WriteByte(address, v);
        Cost(23);
    }
}

template <std::size_t... Op>
constexpr std::array<IndexCbHandler, 256> MakeIndexCbTable(std::index_sequence<Op...>) {
    return {{&IndexCbOp<Op>...}};
}

constexpr std::array<IndexCbHandler, 256> IndexCbTable = MakeIndexCbTable(std::make_index_sequence<256>{});

void IndexCb() {
    const uint16_t address = IndexAddress();
    const uint8_t op = FetchByte();
    IndexCbTable[op](address);
}

template <unsigned Op>
void IndexOp() {
    constexpr unsigned x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1;

    if constexpr (Op == 0x09 || Op == 0x19 || Op == 0x29 || Op == 0x39) {
        const uint16_t v = p == 2 ? Cpu.IX : Pair<p>();
        AddWord(Cpu.IX, v);
        Cost(15);
    } else if constexpr (Op == 0x21) {
        Cpu.IX = ReadWord(Cpu.PC);
        Cpu.PC = static_cast<uint16_t>(Cpu.PC + 2);
        Cost(14);
    } else if constexpr (Op == 0x22 || Op == 0x2A) {
        const uint16_t address = ReadWord(Cpu.PC);
        Cpu.PC = static_cast<uint16_t>(Cpu.PC + 2);
        if constexpr (Op == 0x22) WriteWord(address, Cpu.IX);
        else Cpu.IX = ReadWord(address);
        Cost(20);
    } else if constexpr (Op == 0x23) {
        ++Cpu.IX;
        Cost(10);
    } else if constexpr (Op == 0x2B) {
        --Cpu.IX;
        Cost(10);
    } else if constexpr (Op == 0x24 || Op == 0x2C) {
        Inc8(IndexReg8<y>());
        Cost(8);
    } else if constexpr (Op == 0x25 || Op == 0x2D) {
        Dec8(IndexReg8<y>());
        Cost(8);
    } else if constexpr (Op == 0x26 || Op == 0x2E) {
        IndexReg8<y>() = FetchByte();
        Cost(11);
    } else if constexpr (Op == 0x34 || Op == 0x35) {
        const uint16_t address = IndexAddress();
        uint8_t v = Memory[address];
        if constexpr (Op == 0x34) Inc8(v);
        else Dec8(v);
        WriteByte(address, v);
        Cost(23);
    } else if constexpr (Op == 0x36) {
        const uint16_t address = IndexAddress();
        WriteByte(address, FetchByte());
        Cost(19);
    } else if constexpr (x == 1 && IsIndexLoad(Op)) {
        if constexpr (z == 6) {
            Reg8<y>() = ReadByte(IndexAddress());
            Cost(19);
        } else if constexpr (y == 6) {
            WriteByte(IndexAddress(), Reg8<z>());
            Cost(19);
        } else {
            IndexReg8<y>() = IndexReg8<z>();
            Cost(8);
        }
    } else if constexpr (x == 2 && IsIndexAlu(Op)) {
        if constexpr (z == 6) {
            AluOp<y>(ReadByte(IndexAddress()));
            Cost(19);
        } else {
            AluOp<y>(IndexReg8<z>());
            Cost(8);
        }
    } else if constexpr (Op == 0xCD) {
        Cost(4);
    } else if constexpr (Op == 0xE1) {
        Cpu.IX = Pop();
        Cost(14);
    } else if constexpr (Op == 0xE3) {
        const uint16_t sp = Cpu.SP, next = static_cast<uint16_t>(sp + 1);
        const uint16_t value = static_cast<uint16_t>(Memory[sp] | Memory[next] << 8);
        WriteByte(sp, LoByte(Cpu.IX));
        if (next >= RomEnd) Memory[next] = HiByte(Cpu.IX);
        Cpu.IX = value;
        Cost(23);
    } else if constexpr (Op == 0xE5) {
        Push(Cpu.IX);
        Cost(15);
    } else if constexpr (Op == 0xE9) {
        Cpu.PC = Cpu.IX;
        Cost(8);
    } else if constexpr (Op == 0xF9) {
        Cpu.SP = Cpu.IX;
        Cost(10);
    } else {
        Cost(UndefinedCost);
    }
}

template <std::size_t... Op>
constexpr OpTable MakeIndexTable(std::index_sequence<Op...>) {
    return {{(Op == 0xCB ? &IndexCb : &IndexOp<Op>)...}};
}

}  // namespace

constinit OpTable IndexOpTable = MakeIndexTable(std::make_index_sequence<256>{});

}  // namespace tevra
