// Runs every vector of the public Z80 reference suite through StepInstruction
// and compares registers, memory and the T-state count with what the suite
// expects of a real Z80.
//
// This processor differs from a real Z80 by some rules of its own. Each such
// rule is one row of AllowedDifferences: the vectors it applies to, and what
// it may change. A vector passes when it matches exactly, or when every
// difference is covered by a row that applies to it. Anything else fails.
//
// The test links a bus in place of the Spectrum's ports: a port read returns
// the high byte of the port address, as the suite's own bus does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Flags.h"
#include "core/OpTables.h"

namespace tevra {
namespace {

namespace fs = std::filesystem;

struct Registers {
    uint16_t af = 0, bc = 0, de = 0, hl = 0, af2 = 0, bc2 = 0, de2 = 0, hl2 = 0, ix = 0, iy = 0, sp = 0, pc = 0;
    unsigned i = 0, r = 0, iff1 = 0, iff2 = 0, im = 0, halted = 0, tstates = 0;
};

struct MemoryBlock {
    uint16_t address;
    std::vector<uint8_t> bytes;
};

struct Vector {
    std::string name;
    Registers in, out;
    std::vector<MemoryBlock> memoryIn, memoryOut;
};

bool ReadRegisters(std::istream& s, Registers& r) {
    std::string w[12];
    for (auto& x : w)
        if (!(s >> x)) return false;
    uint16_t* f[12] = {&r.af, &r.bc, &r.de, &r.hl, &r.af2, &r.bc2, &r.de2, &r.hl2, &r.ix, &r.iy, &r.sp, &r.pc};
    for (int k = 0; k < 12; ++k) *f[k] = static_cast<uint16_t>(std::stoul(w[k], nullptr, 16));
    std::string i, rr;
    if (!(s >> i >> rr >> r.iff1 >> r.iff2 >> r.im >> r.halted >> r.tstates)) return false;
    r.i = std::stoul(i, nullptr, 16);
    r.r = std::stoul(rr, nullptr, 16);
    return true;
}

// Memory lines: address, bytes, -1; a lone -1 ends the list (tests.in), or
// a blank line does (tests.expected).
std::vector<MemoryBlock> ReadMemory(std::istream& s, bool untilBlank) {
    std::vector<MemoryBlock> blocks;
    std::string line;
    while (std::getline(s, line)) {
        if (line.empty()) {
            if (untilBlank) break;
            continue;
        }
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        if (word == "-1") break;
        MemoryBlock block{static_cast<uint16_t>(std::stoul(word, nullptr, 16)), {}};
        while (ls >> word && word != "-1") block.bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
        blocks.push_back(block);
    }
    return blocks;
}

std::vector<Vector> LoadVectors(const fs::path& dir) {
    std::vector<Vector> vectors;
    std::ifstream in(dir / "tests.in"), expected(dir / "tests.expected");
    if (!in || !expected) return vectors;
    std::string name;
    while (in >> name) {
        Vector v;
        v.name = name;
        if (!ReadRegisters(in, v.in)) break;
        std::string rest;
        std::getline(in, rest);
        v.memoryIn = ReadMemory(in, false);
        vectors.push_back(v);
    }
    std::string line;
    size_t index = 0;
    while (index < vectors.size() && std::getline(expected, line)) {
        if (line.empty()) continue;
        Vector& v = vectors[index++];
        if (line != v.name) throw std::runtime_error("vector order differs at " + v.name);
        // Skip the bus event lines, which are indented.
        while (expected.peek() == ' ') std::getline(expected, line);
        if (!ReadRegisters(expected, v.out)) throw std::runtime_error("bad result for " + v.name);
        std::getline(expected, line);
        v.memoryOut = ReadMemory(expected, true);
    }
    return vectors;
}

// ---- what this processor may do differently ----

enum Field : unsigned {
    FieldA, FieldF, FieldBC, FieldDE, FieldHL, FieldAF2, FieldBC2, FieldDE2, FieldHL2, FieldIX, FieldIY,
    FieldSP, FieldPC, FieldI, FieldR, FieldIFF1, FieldIFF2, FieldIM, FieldHalted, FieldTStates,
    FieldRomMemory,  // a byte below 0x4000 that the vector writes and this processor keeps
    FieldMemory,     // any other byte
    FieldCount
};

const char* const FieldNames[FieldCount] = {"A", "F", "BC", "DE", "HL", "AF'", "BC'", "DE'", "HL'", "IX", "IY",
                                            "SP", "PC", "I", "R", "IFF1", "IFF2", "IM", "halted", "T-states",
                                            "ROM byte", "memory"};

struct Difference {
    Field field;
    unsigned ours, expected;
};

constexpr unsigned AllFields = (1u << FieldCount) - 1;
constexpr unsigned Bit(Field f) { return 1u << f; }

struct AllowedDifference {
    const char* rule;
    std::function<bool(unsigned prefix, unsigned op)> appliesTo;  // prefix 0, 0xCB, 0xED, 0xDD, 0xFD, 0xDDCB, 0xFDCB
    unsigned fields;   // fields other than F that may differ
    uint8_t flagBits;  // F bits that may differ
};

bool IndexPairUndefined(unsigned op) {
    // Bytes with an index meaning after DD or FD; all others do nothing here.
    static const std::vector<unsigned> defined = {
        0x09, 0x19, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x34, 0x35, 0x36, 0x39,
        0x44, 0x45, 0x46, 0x4C, 0x4D, 0x4E, 0x54, 0x55, 0x56, 0x5C, 0x5D, 0x5E, 0x60, 0x61, 0x62, 0x63, 0x65, 0x66,
        0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x77, 0x7C, 0x7D, 0x7E,
        0x84, 0x85, 0x86, 0x8C, 0x8D, 0x8E, 0x94, 0x95, 0x96, 0x9C, 0x9D, 0x9E, 0xA4, 0xA5, 0xA6, 0xAC, 0xAD, 0xAE,
        0xB4, 0xB5, 0xB6, 0xBC, 0xBD, 0xBE, 0xCB, 0xE1, 0xE3, 0xE5, 0xE9, 0xF9};
    for (unsigned d : defined)
        if (d == op) return false;
    return true;
}

bool IsIndex(unsigned prefix) { return prefix == 0xDD || prefix == 0xFD; }
bool IsIndexCb(unsigned prefix) { return prefix == 0xDDCB || prefix == 0xFDCB; }

const std::vector<AllowedDifference>& AllowedDifferences() {
    static const std::vector<AllowedDifference> rows = {
        {"the 16-bit additions take H from the carry out of bit 3",
         [](unsigned p, unsigned op) {
             return (p == 0 && (op & 0xCF) == 0x09) || (IsIndex(p) && (op & 0xCF) == 0x09) ||
                    (p == 0xED && (op & 0xC7) == 0x42);
         },
         0, 0x10},
        {"DAA sets H to the low-nibble correction and, after a subtraction, may carry from it",
         [](unsigned p, unsigned op) { return p == 0 && op == 0x27; }, 0, 0x11},
        {"CCF leaves F bits 3 and 5 as they were",
         [](unsigned p, unsigned op) { return p == 0 && op == 0x3F; }, 0, 0x28},
        {"IN A,(n) puts the byte read into F bits 3 and 5",
         [](unsigned p, unsigned op) { return p == 0 && op == 0xDB; }, 0, 0x28},
        {"SLL leaves the P/V selector, N and F bits 3 and 5 as they were",
         [](unsigned p, unsigned op) { return (p == 0xCB || IsIndexCb(p)) && op >= 0x30 && op <= 0x37; }, 0, 0x2E},
        {"BIT on a memory operand takes F bits 3 and 5 from the byte tested",
         [](unsigned p, unsigned op) {
             return (p == 0xCB && (op & 0xC7) == 0x46) || (IsIndexCb(p) && (op & 0xC0) == 0x40);
         },
         0, 0x28},
        {"LD A,I and LD A,R leave F bits 3 and 5, and P/V shows the single IFF",
         [](unsigned p, unsigned op) { return p == 0xED && (op == 0x57 || op == 0x5F); }, 0, 0x2C},
        {"LD A,R reads R without the two fetches of its own instruction",
         [](unsigned p, unsigned op) { return p == 0xED && op == 0x5F; }, Bit(FieldA), 0xC4},
        {"RRD computes no parity; RLD keeps H and shows the last parity bit",
         [](unsigned p, unsigned op) { return p == 0xED && (op == 0x67 || op == 0x6F); }, 0, 0x14},
        {"LDI, LDD, LDIR and LDDR leave F bits 3 and 5; LDIR and LDDR clear P/V while repeating",
         [](unsigned p, unsigned op) { return p == 0xED && (op & 0xE7) == 0xA0; }, 0, 0x2C},
        {"CPI and CPD take F bits 3 and 5 from the byte compared",
         [](unsigned p, unsigned op) { return p == 0xED && (op == 0xA1 || op == 0xA9); }, 0, 0x28},
        {"CPIR and CPDR keep S and H, and change no flag while repeating",
         [](unsigned p, unsigned op) { return p == 0xED && (op == 0xB1 || op == 0xB9); }, 0, 0xFE},
        {"INI, IND, OUTI and OUTD set the flags of a plain DEC B",
         [](unsigned p, unsigned op) { return p == 0xED && (op & 0xF6) == 0xA2; }, 0, 0x17},
        {"INIR, INDR, OTIR and OTDR end every execution with fixed flags",
         [](unsigned p, unsigned op) { return p == 0xED && (op & 0xF6) == 0xB2; }, 0, 0xFF},
        {"LD R,A counts its own two fetches after writing R",
         [](unsigned p, unsigned op) { return p == 0xED && op == 0x4F; }, Bit(FieldR), 0},
        {"ED 4E and ED 6E select interrupt mode 1",
         [](unsigned p, unsigned op) { return p == 0xED && (op == 0x4E || op == 0x6E); }, Bit(FieldIM), 0},
        {"RETN and RETI leave the single IFF as it is",
         [](unsigned p, unsigned op) { return p == 0xED && (op & 0xC7) == 0x45; }, Bit(FieldIFF1), 0},
        {"there is one interrupt flip-flop and no IFF2",
         [](unsigned, unsigned) { return true; }, Bit(FieldIFF2), 0},
        {"processor writes below 0x4000 are dropped (the ROM)",
         [](unsigned, unsigned) { return true; }, Bit(FieldRomMemory), 0},
        {"an undefined DD/FD pair, and DD CD / FD CD, is a two-byte no-operation",
         [](unsigned p, unsigned op) { return IsIndex(p) && (op == 0xCD || IndexPairUndefined(op)); },
         AllFields, 0xFF},
    };
    return rows;
}

// The vector's opcode from its name ("ed57", "ddcb06", "fd24_1").
void Opcode(const std::string& name, unsigned& prefix, unsigned& op) {
    const std::string hex = name.substr(0, name.find('_'));
    const unsigned long value = std::stoul(hex, nullptr, 16);
    if (hex.size() >= 6 && (hex.rfind("ddcb", 0) == 0 || hex.rfind("fdcb", 0) == 0)) {
        prefix = static_cast<unsigned>(value >> 8);
        op = value & 0xFF;
    } else if (hex.size() >= 4) {
        prefix = static_cast<unsigned>(value >> 8);
        op = value & 0xFF;
    } else {
        prefix = 0;
        op = static_cast<unsigned>(value);
    }
}

// ---- running ----

uint8_t Initial[65536];

void LoadVector(const Vector& v) {
    for (unsigned a = 0; a < 65536; a += 4) {  // the suite's memory fill
        Initial[a] = 0xDE;
        Initial[a + 1] = 0xAD;
        Initial[a + 2] = 0xBE;
        Initial[a + 3] = 0xEF;
    }
    for (const auto& block : v.memoryIn)
        for (size_t k = 0; k < block.bytes.size(); ++k) Initial[static_cast<uint16_t>(block.address + k)] = block.bytes[k];
    std::copy(std::begin(Initial), std::end(Initial), Memory);

    Cpu = Z80State{};  // the processor as the program starts
    const Registers& r = v.in;
    Cpu.A = static_cast<uint8_t>(r.af >> 8);
    UnpackF(static_cast<uint8_t>(r.af));
    Cpu.PvSelector = 1;
    Cpu.AltA = static_cast<uint8_t>(r.af2 >> 8);
    Cpu.AltFlagWord = static_cast<uint16_t>((r.af2 & 0xFF) | (r.af2 & 0x04) << 9);
    Cpu.BC = r.bc;
    Cpu.DE = r.de;
    Cpu.HL = r.hl;
    Cpu.AltBC = r.bc2;
    Cpu.AltDE = r.de2;
    Cpu.AltHL = r.hl2;
    Cpu.IX = r.ix;
    Cpu.IY = r.iy;
    Cpu.SP = r.sp;
    Cpu.PC = r.pc;
    Cpu.I = static_cast<uint8_t>(r.i);
    Cpu.RCounter = static_cast<uint8_t>(r.r);
    Cpu.RBit7 = static_cast<uint8_t>(r.r & 0x80);
    Cpu.IFF = static_cast<uint16_t>(r.iff1);
    Cpu.IM = static_cast<uint16_t>(r.im);
    Cpu.Halted = r.halted;
}

unsigned RunFor(unsigned budget) {
    unsigned t = 0;
    while (t < budget) {
        StepInstruction();
        ++Cpu.RCounter;  // the opcode fetch, counted as the frame loop does
        t += Cpu.InstrTStates;
    }
    return t;
}

std::vector<Difference> Compare(const Vector& v, unsigned tstates) {
    std::vector<Difference> d;
    const Registers& e = v.out;
    auto check = [&](Field f, unsigned ours, unsigned expected) {
        if (ours != expected) d.push_back({f, ours, expected});
    };
    check(FieldA, Cpu.A, e.af >> 8);
    check(FieldF, PackF(), e.af & 0xFF);
    check(FieldBC, Cpu.BC, e.bc);
    check(FieldDE, Cpu.DE, e.de);
    check(FieldHL, Cpu.HL, e.hl);
    check(FieldAF2, static_cast<unsigned>(Cpu.AltA << 8 | (Cpu.AltFlagWord & 0xFF)), e.af2);
    check(FieldBC2, Cpu.AltBC, e.bc2);
    check(FieldDE2, Cpu.AltDE, e.de2);
    check(FieldHL2, Cpu.AltHL, e.hl2);
    check(FieldIX, Cpu.IX, e.ix);
    check(FieldIY, Cpu.IY, e.iy);
    check(FieldSP, Cpu.SP, e.sp);
    check(FieldPC, Cpu.PC, e.pc);
    check(FieldI, Cpu.I, e.i);
    check(FieldR, ReadR(), e.r);
    check(FieldIFF1, Cpu.IFF, e.iff1);
    check(FieldIFF2, Cpu.IFF, e.iff2);
    check(FieldIM, Cpu.IM, e.im);
    check(FieldHalted, Cpu.Halted, e.halted);
    check(FieldTStates, tstates, e.tstates);

    static uint8_t expected[65536];
    std::copy(std::begin(Initial), std::end(Initial), expected);
    for (const auto& block : v.memoryOut)
        for (size_t k = 0; k < block.bytes.size(); ++k)
            expected[static_cast<uint16_t>(block.address + k)] = block.bytes[k];
    for (unsigned a = 0; a < 65536; ++a) {
        if (Memory[a] == expected[a]) continue;
        const bool keptRom = a < 0x4000 && Memory[a] == Initial[a];
        d.push_back({keptRom ? FieldRomMemory : FieldMemory, a << 8 | Memory[a], a << 8 | expected[a]});
    }
    return d;
}

fs::path ReferenceDir() {
    return fs::path(TEVRA_SHARED_DIR) / "z80-reference";
}

TEST(Z80Reference, EveryVectorMatchesOrDiffersOnlyByAListedRule) {
    const auto vectors = LoadVectors(ReferenceDir());
    if (vectors.empty()) GTEST_SKIP() << "no reference vectors at " << ReferenceDir();

    Options = OptionState{};
    Options.highVideoSync = 1;  // HALT repeats in place, as on the real processor
    InstallLdirHandlers(true);
    ScanLine = 0;

    unsigned exact = 0, listed = 0;
    for (const Vector& v : vectors) {
        LoadVector(v);
        const unsigned t = RunFor(v.in.tstates);
        const auto differences = Compare(v, t);
        if (differences.empty()) {
            ++exact;
            continue;
        }
        unsigned prefix, op;
        Opcode(v.name, prefix, op);
        unsigned allowedFields = 0;
        uint8_t allowedFlags = 0;
        for (const auto& row : AllowedDifferences()) {
            if (!row.appliesTo(prefix, op)) continue;
            allowedFields |= row.fields;
            allowedFlags |= row.flagBits;
        }
        bool explained = true;
        std::ostringstream report;
        for (const auto& diff : differences) {
            const bool ok = diff.field == FieldF
                                ? ((diff.ours ^ diff.expected) & ~allowedFlags & 0xFF) == 0 || (allowedFields & Bit(FieldF))
                                : (allowedFields & Bit(diff.field)) != 0;
            if (!ok) {
                explained = false;
                report << " " << FieldNames[diff.field] << std::hex << " ours " << diff.ours << " expected "
                       << diff.expected << std::dec;
            }
        }
        EXPECT_TRUE(explained) << "vector " << v.name << ":" << report.str();
        if (explained) ++listed;
    }
    std::cout << "[ vectors ] " << vectors.size() << " vectors: " << exact << " match exactly, " << listed
              << " differ only as listed\n";
    EXPECT_EQ(exact + listed, vectors.size());
}

}  // namespace
}  // namespace tevra
