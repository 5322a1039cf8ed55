// The Spectrum's ports as the processor sees them: keyboard half-rows and
// the EAR bit on 0xFE, the Kempston joystick, the noise ports, border and
// beeper writes, and the speaker gate.
#include <algorithm>
#include <set>

#include "tape/TapeInput.h"
#include "tests/core/CpuFixture.h"

namespace tevra::test {
namespace {

using namespace f;

// Each test leaves the tape input as power-on has it.
class Ports : public CpuFixture {
protected:
    void TearDown() override {
        ResetTapeInput();
        CpuFixture::TearDown();
    }
};

// One key held in each half-row but 6; row 5 holds two.
void HoldKeys() {
    const uint8_t rows[8] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xFC, 0xFF, 0xFE};
    std::copy(rows, rows + 8, KeyboardMatrix);
}

// IN A,(0xFE) with the half-row selection in A. Nothing has been written, so
// bit 6 reads 0.
TEST_F(Ports, HalfRowSelection) {
    struct Case {
        uint8_t high, want;
    } cases[] = {
        {0x7F, 0xBE},  // SPACE: bit 0 clear, bits 1-4 set
        {0xFE, 0xBE},  // CAPS SHIFT
        {0xFD, 0xBD},  // S
        {0xFB, 0xBB},  // E
        {0xF7, 0xB7},  // 4
        {0xEF, 0xAF},  // 6
        {0xDF, 0xBC},  // P and O
        {0xBF, 0xBF},  // nothing held in this row
        {0x7D, 0xBC},  // rows 1 and 7 together
        {0xFF, 0xBF},  // no row selected
        {0x00, 0xA0},  // every row: the AND of all eight
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.high));
        SetUp();
        HoldKeys();
        Cpu.A = c.high;
        Code({0xDB, 0xFE});
        Step();
        EXPECT_HEX(c.want, Cpu.A);
    }
}

// Bit 6 of port 0xFE echoes the last byte written (EAR, and MIC as well on
// an issue 2 board) unless a tape source drives it through EarLevel.
TEST_F(Ports, Bit6OfPortFE) {
    struct Case {
        const char* name;
        int issue2;
        uint8_t written;
        TapeSource source;
        uint8_t ear;
        bool bit6;
    } cases[] = {
        {"ear written", 1, 0x10, TapeSource::None, 0x00, true},
        {"mic written, issue 2", 1, 0x08, TapeSource::None, 0x00, true},
        {"mic written, issue 3", 0, 0x08, TapeSource::None, 0x00, false},
        {"ear written, issue 3", 0, 0x10, TapeSource::None, 0x00, true},
        {"nothing written", 1, 0x00, TapeSource::None, 0x00, false},
        {"other bits only", 1, 0xE7, TapeSource::None, 0x00, false},
        {"tape high", 1, 0x00, TapeSource::TapeSignal, 0x40, true},
        {"tape low overrides ear", 1, 0x10, TapeSource::TapeSignal, 0x00, false},
        {"audio file high", 0, 0x00, TapeSource::AudioFile, 0x40, true},
        {"live input low", 1, 0x18, TapeSource::LiveInput, 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Options.issue2 = c.issue2;
        SelectTapeSource(c.source);
        EarLevel = c.ear;
        // LD A,v; OUT (0xFE),A; LD A,0xFF; IN A,(0xFE)
        Code({0x3E, c.written, 0xD3, 0xFE, 0x3E, 0xFF, 0xDB, 0xFE});
        Run(4);
        EXPECT_HEX(c.bit6 ? 0xFFu : 0xBFu, Cpu.A);
    }
}

// Only a low byte of exactly 0xFE reaches the ULA. A write to any other
// port (0x1F, or 0xFC which differs in one bit) changes no border and no
// beeper, but still counts for the echo: the next port 0xFE read shows bit 6.
TEST_F(Ports, OutToOtherPortsOnlyChangesTheLastByte) {
    for (uint8_t port : {0x1F, 0xFC, 0xFF, 0x00}) {
        SCOPED_TRACE(Hex(port));
        SetUp();
        Options.issue2 = 0;
        Options.audioMode = 1;
        BorderColour = 2;
        BeeperLevel = BeeperLow;
        Code({0x3E, 0x17, 0xD3, port, 0x3E, 0xFF, 0xDB, 0xFE});
        Run(2);
        EXPECT_HEX(0x17u, LastOutByte);
        EXPECT_EQ(2u, BorderColour);
        EXPECT_EQ(BeeperLow, BeeperLevel);
        EXPECT_EQ(0u, testhost::Speaker.calls);
        Run(2);
        EXPECT_HEX(0xFFu, Cpu.A);
    }
}

// With "Uscita audio" on and a tape source, every read of port 0xFE sets
// the speaker gate to the tape level; without either, the gate is untouched.
TEST_F(Ports, TapeSoundDrivesTheSpeakerGate) {
    struct Case {
        const char* name;
        int tapeSound;
        TapeSource source;
        uint8_t ear;
        uint64_t calls;
        bool on;
    } cases[] = {
        {"tape high", 1, TapeSource::TapeSignal, 0x40, 1, true},
        {"tape low", 1, TapeSource::TapeSignal, 0x00, 1, false},
        {"option off", 0, TapeSource::TapeSignal, 0x40, 0, false},
        {"no tape source", 1, TapeSource::None, 0x40, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Options.tapeSound = c.tapeSound;
        SelectTapeSource(c.source);
        EarLevel = c.ear;
        ReadPort(0xFF, 0xFE);
        EXPECT_EQ(c.calls, testhost::Speaker.calls);
        EXPECT_EQ(c.on, testhost::Speaker.on);
    }
    // The gate follows the level from one read to the next.
    SetUp();
    Options.tapeSound = 1;
    SelectTapeSource(TapeSource::TapeSignal);
    EarLevel = 0x40;
    ReadPort(0xFF, 0xFE);
    EarLevel = 0x00;
    ReadPort(0xFF, 0xFE);
    EXPECT_FALSE(testhost::Speaker.on);
    EXPECT_EQ(2u, testhost::Speaker.changes);
}

// Port 0x1F is the Kempston joystick whatever the high byte; 0xFF and 0xFB
// are noise that never reads 255; every other low byte reads 0.
TEST_F(Ports, KempstonNoiseAndUnattachedPorts) {
    HoldKeys();
    KempstonState = 0x15;
    for (uint8_t high : {0x00, 0x7F, 0xFE, 0xFF}) EXPECT_HEX(0x15u, ReadPort(high, 0x1F)) << Hex(high);

    for (uint8_t low : {0xFF, 0xFB}) {
        std::set<uint8_t> seen;
        for (int k = 0; k < 5000; ++k) {
            const uint8_t v = ReadPort(static_cast<uint8_t>(k), low);
            ASSERT_NE(255u, v) << "port " << Hex(low) << " read " << k;
            seen.insert(v);
        }
        EXPECT_GT(seen.size(), 1u) << "port " << Hex(low) << " always reads " << Hex(*seen.begin());
    }

    for (uint8_t low : {0x00, 0x1E, 0x3F, 0x7F, 0xFA, 0xFC, 0xFD})
        EXPECT_HEX(0x00u, ReadPort(0x00, low)) << "port " << Hex(low);
}

// IN r,(C) sets S, Z and parity from the byte, clears H and N, keeps C.
// IN A,(n) keeps every flag and only takes X/Y from the byte.
TEST_F(Ports, InputFlags) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        uint8_t low;  // port
        uint8_t kempston;
        uint8_t fIn;
        uint8_t wantA, wantF;
    } cases[] = {
        {"in a,(c) zero", {0xED, 0x78}, 0xFD, 0x00, H | N | C, 0x00, Z | PV | C},
        {"in a,(c) odd", {0xED, 0x78}, 0x1F, 0x80, 0, 0x80, S},
        {"in a,(c) xy", {0xED, 0x78}, 0x1F, 0x28, 0, 0x28, Y | X | PV},
        // ADD A,A with 0x40 leaves overflow set; IN must make P/V the parity.
        {"in a,(c) after overflow", {0x87, 0xED, 0x78}, 0x1F, 0x03, 0, 0x03, PV},
        {"in (c) flags only", {0xED, 0x70}, 0xFD, 0x00, 0, 0x40, Z | PV},
        {"in a,(n) keeps flags", {0xDB, 0x1F}, 0x1F, 0x28, S | Z | H | PV | N | C, 0x28,
         S | Z | Y | H | X | PV | N | C},
        {"in a,(n) of zero keeps flags", {0xDB, 0xFD}, 0xFD, 0x00, 0, 0x00, 0},
        // After ADD A,A with 0x40, P/V is the overflow (1) while the parity bit is 0.
        {"in a,(n) keeps the overflow as p/v", {0x87, 0xDB, 0x1F}, 0x1F, 0x00, 0, 0x00, S | PV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        KempstonState = c.kempston;
        SetAF(0x40, c.fIn);
        Cpu.BC = static_cast<uint16_t>(0x7F00 | c.low);
        Code(c.code);
        RunTo(static_cast<uint16_t>(CodeAt + c.code.size()));
        EXPECT_HEX(c.wantA, Cpu.A);
        EXPECT_FLAGS(c.wantF, SeenF());
    }
}

// OUT (0xFE): border from bits 0-2 always; the beeper level from bit 4 only
// when the beeper is enabled; the speaker gate only in speaker mode.
TEST_F(Ports, WriteToPortFE) {
    struct Case {
        const char* name;
        int beeperEnabled, audioMode;
        uint8_t value;
        uint8_t wantBorder, wantBeeper;
        uint64_t gateCalls;
        bool gateOn;
    } cases[] = {
        {"sound card, ear high", 1, 0, 0x17, 7, BeeperHigh, 0, false},
        {"sound card, ear low", 1, 0, 0x05, 5, BeeperLow, 0, false},
        {"speaker, ear high", 1, 1, 0x12, 2, BeeperHigh, 1, true},
        {"speaker, ear low", 1, 1, 0x08, 0, BeeperLow, 1, false},
        {"beeper off, speaker mode", 0, 1, 0x17, 7, 0x55, 0, false},
        {"beeper off", 0, 0, 0x03, 3, 0x55, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Options.beeperEnabled = c.beeperEnabled;
        Options.audioMode = c.audioMode;
        BeeperLevel = 0x55;  // a value no write produces
        Cpu.A = c.value;
        Code({0xD3, 0xFE});
        EXPECT_EQ(11u, Step());
        EXPECT_EQ(c.wantBorder, BorderColour);
        EXPECT_EQ(c.wantBeeper, BeeperLevel);
        EXPECT_HEX(c.value, LastOutByte);
        EXPECT_EQ(c.gateCalls, testhost::Speaker.calls);
        EXPECT_EQ(c.gateOn, testhost::Speaker.on);
    }
}

// OUT (C),r and OUT (C),0 use only C as the port; B does not matter.
TEST_F(Ports, OutThroughC) {
    Cpu.A = 0x15;     // OUT (C),0 must not send A
    Cpu.BC = 0x12FE;
    Cpu.DE = 0x0016;  // E: border 6, ear high
    Code({0xED, 0x59, 0xED, 0x71});  // OUT (C),E; OUT (C),0
    EXPECT_EQ(12u, Step());
    EXPECT_EQ(6u, BorderColour);
    EXPECT_EQ(BeeperHigh, BeeperLevel);
    EXPECT_EQ(12u, Step());
    EXPECT_EQ(0u, BorderColour);
    EXPECT_EQ(BeeperLow, BeeperLevel);
    EXPECT_HEX(0x00u, LastOutByte);
}

}  // namespace
}  // namespace tevra::test
