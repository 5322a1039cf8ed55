// Runs every vector of the public Z80 reference suite through StepInstruction
// and compares registers, memory and the T-state count with what the suite
// expects of a real Z80.
//
// This processor differs from a real Z80 by some rules of its own. Each such
// rule is one row of AllowedDifferences: the vectors it applies to, the
// fields and F bits it may change, and, where the suite cannot show it, the
// value the rule gives, which is checked on every vector the row applies to.
// A vector passes when it matches exactly, or when every difference is
// covered by a row that applies to it and every such row's value holds.
// Anything else fails.
//
// The test links a bus in place of the Spectrum's ports: a port read returns
// the high byte of the port address, as the suite's own bus does.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr unsigned Bit(Field f) { return 1u << f; }

// What a rule may change in one vector, once the vector has run.
struct Excuse {
    unsigned fields = 0;    // fields other than F that may differ
    uint8_t flagBits = 0;   // F bits that may differ
};

struct AllowedDifference {
    const char* rule;
    std::function<bool(unsigned prefix, unsigned op)> appliesTo;  // prefix 0, 0xCB, 0xED, 0xDD, 0xFD, 0xDDCB, 0xFDCB
    std::function<Excuse(const Vector&, unsigned op)> excuse;
    // The value the rule gives, checked on this processor's state after every
    // vector the row applies to, whether or not anything differs; empty when
    // the excused bits say all there is to say.
    std::function<bool(const Vector&)> holds = nullptr;
};

std::function<Excuse(const Vector&, unsigned)> Flags(uint8_t bits) {
    return [bits](const Vector&, unsigned) { return Excuse{0, bits}; };
}
std::function<Excuse(const Vector&, unsigned)> Fields(unsigned fields, uint8_t bits = 0) {
    return [fields, bits](const Vector&, unsigned) { return Excuse{fields, bits}; };
}

bool IsIndex(unsigned prefix) { return prefix == 0xDD || prefix == 0xFD; }
bool IsIndexCb(unsigned prefix) { return prefix == 0xDDCB || prefix == 0xFDCB; }
bool Ed(unsigned p, unsigned op, std::initializer_list<unsigned> ops) {
    return p == 0xED && std::find(ops.begin(), ops.end(), op) != ops.end();
}

constexpr uint8_t FS = 0x80, FZ = 0x40, FY = 0x20, FH = 0x10, FX = 0x08, FPV = 0x04, FN = 0x02, FC = 0x01;
constexpr uint8_t FXY = FX | FY;

// Memory as the vector starts (the suite's fill, then the vector's bytes).
uint8_t Initial[65536];

uint8_t InputF(const Vector& v) { return static_cast<uint8_t>(v.in.af); }
// A repeating block instruction has set PC back to itself.
bool Repeating(const Vector& v) { return Cpu.PC == v.in.pc; }

// Undefined DD and FD pairs need no row: the suite's vectors for them match.
const std::vector<AllowedDifference>& AllowedDifferences() {
    static const std::vector<AllowedDifference> rows = {
        {"the 16-bit additions take H from the carry out of bit 3",
         [](unsigned p, unsigned op) {
             return (p == 0 && (op & 0xCF) == 0x09) || (IsIndex(p) && (op & 0xCF) == 0x09) ||
                    (p == 0xED && (op & 0xC7) == 0x42);
         },
         Flags(FH),
         [](const Vector& v) {
             const unsigned p = v.name.rfind("dd", 0) == 0 ? 0xDD : v.name.rfind("fd", 0) == 0 ? 0xFD
                              : v.name.rfind("ed", 0) == 0 ? 0xED : 0;
             const unsigned op = std::stoul(v.name.substr(p ? 2 : 0, 2), nullptr, 16);
             const unsigned target = p == 0xDD ? v.in.ix : p == 0xFD ? v.in.iy : v.in.hl;
             const unsigned pairs[4] = {v.in.bc, v.in.de, target, v.in.sp};
             const unsigned low = target & 0x0F, operand = pairs[(op >> 4) & 3] & 0x0F;
             const unsigned carry = p == 0xED ? InputF(v) & FC : 0;
             const bool h = p == 0xED && (op & 0x08) == 0 ? low < operand + carry : low + operand + carry > 0x0F;
             return ((PackF() & FH) != 0) == h;
         }},
        {"DAA sets H to the low-nibble correction and, after a subtraction, may carry from it",
         [](unsigned p, unsigned op) { return p == 0 && op == 0x27; }, Flags(FH | FC),
         [](const Vector& v) {
             const unsigned a0 = v.in.af >> 8, f = InputF(v);
             const bool low = (a0 & 0x0F) > 9 || (f & FH), subtract = f & FN;
             const bool carry = a0 > 0x99 || (f & FC) || (subtract && low && a0 < 6);
             return ((PackF() & FH) != 0) == low && ((PackF() & FC) != 0) == carry;
         }},
        {"CCF leaves F bits 3 and 5 as they were",
         [](unsigned p, unsigned op) { return p == 0 && op == 0x3F; }, Flags(FXY),
         [](const Vector& v) { return (PackF() & FXY) == (InputF(v) & FXY); }},
        {"IN A,(n) puts the byte read into F bits 3 and 5",
         [](unsigned p, unsigned op) { return p == 0 && op == 0xDB; }, Flags(FXY),
         [](const Vector&) { return (PackF() & FXY) == (Cpu.A & FXY); }},
        {"SLL leaves N and F bits 3 and 5 as they were",
         [](unsigned p, unsigned op) { return (p == 0xCB || IsIndexCb(p)) && op >= 0x30 && op <= 0x37; },
         Flags(FN | FXY), [](const Vector& v) { return (PackF() & (FN | FXY)) == (InputF(v) & (FN | FXY)); }},
        {"BIT on a memory operand takes F bits 3 and 5 from the byte tested",
         [](unsigned p, unsigned op) {
             return (p == 0xCB && (op & 0xC7) == 0x46) || (IsIndexCb(p) && (op & 0xC0) == 0x40);
         },
         Flags(FXY),
         [](const Vector& v) {
             const bool indexed = v.name.rfind("ddcb", 0) == 0 || v.name.rfind("fdcb", 0) == 0;
             const unsigned base = v.name[0] == 'd' ? v.in.ix : v.in.iy;
             const uint16_t address = indexed
                 ? static_cast<uint16_t>(base + static_cast<int8_t>(Initial[static_cast<uint16_t>(v.in.pc + 2)]))
                 : v.in.hl;
             return (PackF() & FXY) == (Initial[address] & FXY);
         }},
        {"LD A,I and LD A,R leave F bits 3 and 5 as they were",
         [](unsigned p, unsigned op) { return Ed(p, op, {0x57, 0x5F}); }, Flags(FXY),
         [](const Vector& v) { return (PackF() & FXY) == (InputF(v) & FXY); }},
        {"LD A,R reads R without the two fetches of its own instruction",
         [](unsigned p, unsigned op) { return Ed(p, op, {0x5F}); }, Fields(Bit(FieldA), FZ),
         [](const Vector& v) {
             const unsigned a = v.out.af >> 8;
             return Cpu.A == ((a & 0x80) | ((a - 2) & 0x7F));
         }},
        {"LD R,A counts its own two fetches after writing R",
         [](unsigned p, unsigned op) { return Ed(p, op, {0x4F}); }, Fields(Bit(FieldR)),
         [](const Vector& v) {
             const unsigned a = v.in.af >> 8;
             return ReadR() == ((a & 0x80) | ((a + 2) & 0x7F));
         }},
        {"RRD computes no parity: P/V stays",
         [](unsigned p, unsigned op) { return Ed(p, op, {0x67}); }, Flags(FPV),
         [](const Vector& v) { return (PackF() & FPV) == (InputF(v) & FPV); }},
        {"RLD keeps H and shows the parity bit as it was",
         [](unsigned p, unsigned op) { return Ed(p, op, {0x6F}); }, Flags(FH | FPV),
         [](const Vector& v) { return (PackF() & (FH | FPV)) == (InputF(v) & (FH | FPV)); }},
        {"LDI, LDD, LDIR and LDDR leave F bits 3 and 5; LDIR and LDDR clear P/V while repeating",
         [](unsigned p, unsigned op) { return Ed(p, op, {0xA0, 0xA8, 0xB0, 0xB8}); },
         [](const Vector& v, unsigned op) {
             return Excuse{0, static_cast<uint8_t>(FXY | (op >= 0xB0 && Repeating(v) ? FPV : 0))};
         },
         [](const Vector& v) {
             const bool repeatForm = v.name.rfind("edb", 0) == 0;
             return (PackF() & FXY) == (InputF(v) & FXY) && (!repeatForm || (PackF() & FPV) == 0);
         }},
        {"CPI and CPD take F bits 3 and 5 from the byte compared",
         [](unsigned p, unsigned op) { return Ed(p, op, {0xA1, 0xA9}); }, Flags(FXY),
         [](const Vector& v) { return (PackF() & FXY) == (Initial[v.in.hl] & FXY); }},
        {"CPIR and CPDR keep S, H and F bits 3 and 5 when they end, and change no flag while repeating",
         [](unsigned p, unsigned op) { return Ed(p, op, {0xB1, 0xB9}); },
         [](const Vector& v, unsigned) { return Excuse{0, Repeating(v) ? uint8_t{0xFF} : uint8_t(FS | FH | FXY)}; },
         [](const Vector& v) {
             const uint8_t kept = Repeating(v) ? 0xFF : FS | FH | FXY | FC;
             return (PackF() & kept) == (InputF(v) & kept);
         }},
        {"INI, IND, OUTI and OUTD set the flags of a plain DEC B",
         [](unsigned p, unsigned op) { return Ed(p, op, {0xA2, 0xAA, 0xA3, 0xAB}); },
         Flags(FH | FPV | FN | FC), [](const Vector& v) {
             const unsigned b = v.in.bc >> 8, r = (b - 1) & 0xFF;
             const unsigned f = (r & (FS | FY | FX)) | (r == 0 ? FZ : 0) | ((b & 0x0F) == 0 ? FH : 0) |
                                (b == 0x80 ? FPV : 0) | FN | (InputF(v) & FC);
             return PackF() == f;
         }},
        {"INIR, INDR, OTIR and OTDR end every execution with fixed flags",
         [](unsigned p, unsigned op) { return Ed(p, op, {0xB2, 0xBA, 0xB3, 0xBB}); },
         Flags(FY | FH | FX | FPV | FN | FC), [](const Vector& v) {
             const uint8_t fixed = FS | FZ | FH | FPV | FN | FC;
             // X/Y: INIR and INDR take them from the last byte read, which
             // on this bus is the port's high byte, B = 1 in the last
             // execution; OTIR and OTDR keep them.
             const unsigned op = std::stoul(v.name.substr(2, 2), nullptr, 16);
             const uint8_t xy = (op & 1) ? InputF(v) & FXY : 0x01 & FXY;
             return (PackF() & fixed) == (FZ | FN | (InputF(v) & FC)) && (PackF() & FXY) == xy;
         }},
        {"ED 4E and ED 6E select interrupt mode 1",
         [](unsigned p, unsigned op) { return Ed(p, op, {0x4E, 0x6E}); }, Fields(Bit(FieldIM)),
         [](const Vector&) { return Cpu.IM == 1; }},
        {"RETN and RETI leave the single IFF as it is",
         [](unsigned p, unsigned op) { return p == 0xED && (op & 0xC7) == 0x45; },
         Fields(Bit(FieldIFF1) | Bit(FieldIFF2)), [](const Vector& v) { return Cpu.IFF == v.in.iff1; }},
        {"processor writes below 0x4000 are dropped (the ROM)",
         [](unsigned, unsigned) { return true; }, Fields(Bit(FieldRomMemory))},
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
        unsigned prefix, op;
        Opcode(v.name, prefix, op);
        unsigned allowedFields = 0;
        uint8_t allowedFlags = 0;
        bool explained = true;
        std::ostringstream report;
        for (const auto& row : AllowedDifferences()) {
            if (!row.appliesTo(prefix, op)) continue;
            if (row.holds && !row.holds(v)) {
                explained = false;
                report << " breaks its rule \"" << row.rule << "\"";
            }
            const Excuse e = row.excuse(v, op);
            allowedFields |= e.fields;
            allowedFlags |= e.flagBits;
        }
        for (const auto& diff : differences) {
            const bool ok = diff.field == FieldF ? ((diff.ours ^ diff.expected) & ~allowedFlags & 0xFF) == 0
                                                 : (allowedFields & Bit(diff.field)) != 0;
            if (!ok) {
                explained = false;
                report << " " << FieldNames[diff.field] << std::hex << " ours " << diff.ours << " expected "
                       << diff.expected << std::dec;
            }
        }
        EXPECT_TRUE(explained) << "vector " << v.name << ":" << report.str();
        if (explained) ++(differences.empty() ? exact : listed);
    }
    std::cout << "[ vectors ] " << vectors.size() << " vectors: " << exact << " match exactly, " << listed
              << " differ only as listed\n";
    EXPECT_EQ(exact + listed, vectors.size());
}

}  // namespace
}  // namespace tevra
