// The CB-prefixed instructions. Opcode bits 7-6 group, 5-3 operation or bit
// number b, 2-0 operand B C D E H L (HL) A. T-states include the prefix.
//
//   group        register   (HL)                                    flags
//   0 shift/rot  8          15: read plainly, written with WriteByte RLC RRC RL RR SLA SRA SLL SRL
//   1 BIT b      8          12: read with ReadByte                  TestBit, XyByte = the byte
//   2 RES b      8          15                                      none
//   3 SET b      8          15                                      none
#include <utility>

#include "core/Flags.h"
#include "core/OpHelpers.h"
#include "core/OpTables.h"

namespace tevra {

using namespace ops;

namespace {

template <unsigned Op>
void CbOp() {
    constexpr unsigned group = Op >> 6, y = (Op >> 3) & 7, z = Op & 7;
    constexpr auto mask = static_cast<uint8_t>(1u << y);

    if constexpr (group == 1) {
        if constexpr (z == 6) {
            TestBit(y, ReadByte(Cpu.HL));
            Cost(12);
        } else {
            TestBit(y, Reg8<z>());
            Cost(8);
        }
    } else if constexpr (z == 6) {
        uint8_t v = Memory[Cpu.HL];
        if constexpr (group == 0) ShiftOp<y>(v);
        else if constexpr (group == 2) v &= static_cast<uint8_t>(~mask);
        else v |= mask;
        WriteByte(Cpu.HL, v);
        Cost(15);
    } else {
        uint8_t& r = Reg8<z>();
        if constexpr (group == 0) ShiftOp<y>(r);
        else if constexpr (group == 2) r &= static_cast<uint8_t>(~mask);
        else r |= mask;
        Cost(8);
    }
}

template <std::size_t... Op>
constexpr OpTable MakeCbTable(std::index_sequence<Op...>) {
    return {{&CbOp<Op>...}};
}

}  // namespace

constinit OpTable CbOpTable = MakeCbTable(std::make_index_sequence<256>{});

}  // namespace tevra
