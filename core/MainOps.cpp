// The unprefixed instructions. The opcode splits as x = bits 7-6,
// y = bits 5-3, z = bits 2-0, p = y >> 1, q = y & 1; r is B C D E H L (HL) A
// by a 3-bit code, rr is BC DE HL SP (AF for PUSH/POP) by p.
//
//   x=0 z=0  NOP 4, EX AF,AF' 4, DJNZ 13/8, JR 12, JR cc 12/7
//       z=1  LD rr,nn 10 | ADD HL,rr 11 (H from bit 3)
//       z=2  LD (BC)/(DE),A 7, LD (nn),HL 16, LD (nn),A 13 | the loads back
//       z=3  INC rr / DEC rr 6, no flags
//       z=4,5 INC r / DEC r 4; (HL) 11, read plainly, written with WriteByte
//       z=6  LD r,n 7; LD (HL),n 10
//       z=7  RLCA RRCA RLA RRA DAA CPL SCF CCF 4
//   x=1      LD r,r' 4; with (HL) 7; 76 is HALT 4
//   x=2      ALU A,r 4; (HL) 7
//   x=3 z=0  RET cc 11/5      z=1 POP rr 10 | RET 10, EXX 4, JP (HL) 4, LD SP,HL 6
//       z=2  JP cc,nn 10      z=3 JP 10, CB, OUT (n),A 11, IN A,(n) 11, EX (SP),HL 19, EX DE,HL 4, DI 4, EI 4
//       z=4  CALL cc 17/10    z=5 PUSH rr 11 | CALL 17, DD, ED, FD
//       z=6  ALU A,n 7        z=7 RST 11
#include <utility>

#include "core/Flags.h"
#include "core/Interrupts.h"
#include "core/OpHelpers.h"
#include "core/OpTables.h"
#include "core/Ports.h"

namespace tevra {

using namespace ops;

namespace {

void Jump() { Cpu.PC = FetchWord(); }

void Call() {
    // The return address is pushed before the target is read, so a push that
    // overwrites the operand changes the target.
    Push(static_cast<uint16_t>(Cpu.PC + 2));
    const uint16_t target = static_cast<uint16_t>(Memory[Cpu.PC] | Memory[static_cast<uint16_t>(Cpu.PC + 1)] << 8);
    Cpu.PC = target;
}

void RelativeJump() {
    const auto e = static_cast<int8_t>(FetchByte());
    Cpu.PC = static_cast<uint16_t>(Cpu.PC + e);
}

template <unsigned Op>
void MainOp() {
    constexpr unsigned x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;

    if constexpr (x == 1) {
        if constexpr (Op == 0x76) {
            Halt();
        } else if constexpr (z == 6) {
            Reg8<y>() = ReadByte(Cpu.HL);
            Cost(7);
        } else if constexpr (y == 6) {
            WriteByte(Cpu.HL, Reg8<z>());
            Cost(7);
        } else {
            Reg8<y>() = Reg8<z>();
            Cost(4);
        }
    } else if constexpr (x == 2) {
        if constexpr (z == 6) {
            AluOp<y>(ReadByte(Cpu.HL));
            Cost(7);
        } else {
            AluOp<y>(Reg8<z>());
            Cost(4);
        }
    } else if constexpr (x == 0) {
        if constexpr (z == 0) {
            if constexpr (y == 0) {
                Cost(4);
            } else if constexpr (y == 1) {
                ExchangeAf();
                Cost(4);
            } else if constexpr (y == 2) {
                uint8_t& b = Reg8<0>();
                --b;
                if (b != 0) {
                    RelativeJump();
                    Cost(13);
                } else {
                    ++Cpu.PC;
                    Cost(8);
                }
            } else if constexpr (y == 3) {
                RelativeJump();
                Cost(12);
            } else {
                if (Condition<y - 4>()) {
                    RelativeJump();
                    Cost(12);
                } else {
                    ++Cpu.PC;
                    Cost(7);
                }
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0) {
                Pair<p>() = FetchWord();
                Cost(10);
            } else {
                AddWord(Cpu.HL, Pair<p>());
                Cost(11);
            }
        } else if constexpr (z == 2) {
            if constexpr (p == 0 || p == 1) {
                const uint16_t address = p == 0 ? Cpu.BC : Cpu.DE;
                if constexpr (q == 0) WriteByte(address, Cpu.A);
                else Cpu.A = ReadByte(address);
                Cost(7);
            } else if constexpr (p == 2) {
                const uint16_t address = FetchWord();
                if constexpr (q == 0) WriteWord(address, Cpu.HL);
                else Cpu.HL = ReadWord(address);
                Cost(16);
            } else {
                const uint16_t address = FetchWord();
                if constexpr (q == 0) WriteByte(address, Cpu.A);
                else Cpu.A = ReadByte(address);
                Cost(13);
            }
        } else if constexpr (z == 3) {
            if constexpr (q == 0) ++Pair<p>();
            else --Pair<p>();
            Cost(6);
        } else if constexpr (z == 4 || z == 5) {
            if constexpr (y == 6) {
                uint8_t v = Memory[Cpu.HL];
                if constexpr (z == 4) Inc8(v);
                else Dec8(v);
                WriteByte(Cpu.HL, v);
                Cost(11);
            } else {
                if constexpr (z == 4) Inc8(Reg8<y>());
                else Dec8(Reg8<y>());
                Cost(4);
            }
        } else if constexpr (z == 6) {
            if constexpr (y == 6) {
                WriteByte(Cpu.HL, FetchByte());
                Cost(10);
            } else {
                Reg8<y>() = FetchByte();
                Cost(7);
            }
        } else {
            if constexpr (y < 4) RotateA<y>();
            else if constexpr (y == 4) Daa();
            else if constexpr (y == 5) Cpl();
            else if constexpr (y == 6) Scf();
            else Ccf();
            Cost(4);
        }
    } else {  // x == 3
        if constexpr (z == 0) {
            if (Condition<y>()) {
                Cpu.PC = Pop();
                Cost(11);
            } else {
                Cost(5);
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0) {
                const uint16_t value = Pop();
                if constexpr (p == 3) {
                    Cpu.A = static_cast<uint8_t>(value >> 8);
                    UnpackF(static_cast<uint8_t>(value));
                } else {
                    Pair<p>() = value;
                }
                Cost(10);
            } else if constexpr (p == 0) {
                Cpu.PC = Pop();
                Cost(10);
            } else if constexpr (p == 1) {
                std::swap(Cpu.BC, Cpu.AltBC);
                std::swap(Cpu.DE, Cpu.AltDE);
                std::swap(Cpu.HL, Cpu.AltHL);
                Cost(4);
            } else if constexpr (p == 2) {
                Cpu.PC = Cpu.HL;
                Cost(4);
            } else {
                Cpu.SP = Cpu.HL;
                Cost(6);
            }
        } else if constexpr (z == 2) {
            if (Condition<y>()) Jump();
            else Cpu.PC = static_cast<uint16_t>(Cpu.PC + 2);
            Cost(10);
        } else if constexpr (z == 3) {
            if constexpr (y == 0) {
                Jump();
                Cost(10);
            } else if constexpr (y == 2) {
                WritePort(FetchByte(), Cpu.A);
                Cost(11);
            } else if constexpr (y == 3) {
                Cpu.A = ReadPort(Cpu.A, FetchByte());
                InputAFlags(Cpu.A);
                Cost(11);
            } else if constexpr (y == 4) {
                const uint16_t value =
                    static_cast<uint16_t>(Memory[Cpu.SP] | Memory[static_cast<uint16_t>(Cpu.SP + 1)] << 8);
                WriteWord(Cpu.SP, Cpu.HL);
                Cpu.HL = value;
                Cost(19);
            } else if constexpr (y == 5) {
                std::swap(Cpu.DE, Cpu.HL);
                Cost(4);
            } else if constexpr (y == 6) {
                Cpu.IFF = 0;
                Cost(4);
            } else if constexpr (y == 7) {
                Cpu.IFF = 1;  // at once: no one-instruction delay
                Cost(4);
            }
        } else if constexpr (z == 4) {
            if (Condition<y>()) {
                Call();
                Cost(17);
            } else {
                Cpu.PC = static_cast<uint16_t>(Cpu.PC + 2);
                Cost(10);
            }
        } else if constexpr (z == 5) {
            if constexpr (q == 0) {
                if constexpr (p == 3) {
                    WriteByte(static_cast<uint16_t>(Cpu.SP - 1), Cpu.A);
                    WriteByte(static_cast<uint16_t>(Cpu.SP - 2), PackF());
                    Cpu.SP = static_cast<uint16_t>(Cpu.SP - 2);
                } else {
                    Push(Pair<p>());
                }
                Cost(11);
            } else if constexpr (p == 0) {
                Call();
                Cost(17);
            }
        } else if constexpr (z == 6) {
            AluOp<y>(FetchByte());
            Cost(7);
        } else {
            Push(Cpu.PC);
            Cpu.PC = y * 8;
            Cost(11);
        }
    }
}

// The prefixes read the next opcode plainly, run its handler, and count R
// once more after it.
void PrefixCb() {
    const uint8_t opcode = FetchByte();
    CbOpTable[opcode]();
    ++Cpu.RCounter;
}

void PrefixEd() {
    const uint8_t opcode = FetchByte();
    EdOpTable[opcode]();
    ++Cpu.RCounter;
}

void PrefixDd() {
    const uint8_t opcode = FetchByte();
    IndexOpTable[opcode]();
    ++Cpu.RCounter;
}

// FD runs the same table with IY moved into the IX slot for one instruction.
void PrefixFd() {
    const uint16_t ix = Cpu.IX;
    Cpu.IX = Cpu.IY;
    const uint8_t opcode = FetchByte();
    IndexOpTable[opcode]();
    ++Cpu.RCounter;
    Cpu.IY = Cpu.IX;
    Cpu.IX = ix;
}

template <unsigned Op>
constexpr OpHandler MainEntry() {
    if constexpr (Op == 0x14) return &LoaderTrap;
    else if constexpr (Op == 0xCB) return &PrefixCb;
    else if constexpr (Op == 0xDD) return &PrefixDd;
    else if constexpr (Op == 0xED) return &PrefixEd;
    else if constexpr (Op == 0xFD) return &PrefixFd;
    else return &MainOp<Op>;
}

template <std::size_t... Op>
constexpr OpTable MakeMainTable(std::index_sequence<Op...>) {
    return {{MainEntry<Op>()...}};
}

}  // namespace

constinit OpTable MainOpTable = MakeMainTable(std::make_index_sequence<256>{});

bool (*LoaderTrapHook)() = nullptr;

void LoaderTrap() {
    // 0x0556 is where the 48K ROM's LD-BYTES starts; the opcode has been
    // fetched, so PC is one past it.
    constexpr uint16_t RomLoaderNext = 0x0557;
    if (Cpu.PC == RomLoaderNext && LoaderTrapHook && LoaderTrapHook()) return;
    Inc8(HiByte(Cpu.DE));
    Cost(4);
}

}  // namespace tevra
