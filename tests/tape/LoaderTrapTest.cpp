// The ROM loader trap, run as the processor runs it: opcode 0x14 through
// MainOpTable with PC just past it.
#include <gtest/gtest.h>

#include <cstring>

#include "tape/LoaderTrap.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Z80State.h"
#include "tests/tape/TapeTestSupport.h"

namespace tevra {
namespace {

using namespace tapetest;

std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
}

// A header of 17 bytes, then a 32-byte data block, then a short code block.
const std::vector<uint8_t> HeaderBlock = Header(3, "trap", 32);
const std::vector<uint8_t> DataBlock = Block(0xFF, Bytes(32, 0x40));
const std::vector<uint8_t> Standard = Join({HeaderBlock, DataBlock});
constexpr uint32_t DataAt = 21, EndAt = 21 + 36;

class LoaderTrapTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoaderTrapHook = &TrappedLoad;
        Options = OptionState{};
        ResetTapeInput();
        std::memset(Memory, 0, sizeof Memory);
        Cpu = Z80State{};
        Cpu.SP = 0xFF00;
        LoadTapBytes(Standard);
    }
    void TearDown() override { LoaderTrapHook = nullptr; }

    // The ROM's call: A flag, IX destination, DE count; the 0x14 at 0x0556.
    void Call(uint8_t a, uint16_t ix, uint16_t de, uint16_t pc = 0x0557) {
        Cpu.A = a;
        Cpu.IX = ix;
        Cpu.DE = de;
        Cpu.PC = pc;
        Cpu.FlagWord = 0;
        MainOpTable[0x14]();
    }
    bool Carry() const { return Cpu.FlagWord & 1; }
    bool Trapped() const { return Cpu.PC == 0x053F; }
};

TEST_F(LoaderTrapTest, LoadsAStandardTapeHeaderThenData) {
    Call(0x00, 0x5000, 17);
    ASSERT_TRUE(Trapped());
    EXPECT_TRUE(Carry());
    EXPECT_EQ(0, std::memcmp(Memory + 0x5000, HeaderBlock.data() + 3, 17));
    EXPECT_EQ(Cpu.IX, 0x5011);
    EXPECT_EQ(Cpu.DE, 0);
    EXPECT_EQ(TapImage.position, DataAt);

    Call(0xFF, 0x8000, 32);
    EXPECT_TRUE(Carry());
    EXPECT_EQ(0, std::memcmp(Memory + 0x8000, DataBlock.data() + 3, 32));
    EXPECT_EQ(Cpu.IX, 0x8020);
    EXPECT_EQ(TapImage.position, 0u) << "after the last block the tape starts again";
}

TEST_F(LoaderTrapTest, LeavesTheExitOnTheStackAndSpUnchanged) {
    Cpu.SP = 0x8000;
    Call(0x00, 0x5000, 17);
    EXPECT_EQ(Cpu.SP, 0x8000);
    EXPECT_EQ(Memory[0x7FFE], 0x3F);
    EXPECT_EQ(Memory[0x7FFF], 0x05);
    // With the stack below 0x4000 the return address cannot be stored, but
    // the ROM still continues at its exit.
    Cpu.SP = 0x0002;
    Call(0xFF, 0x8000, 32);
    EXPECT_TRUE(Trapped());
    EXPECT_EQ(Cpu.SP, 0x0002);
}

struct SkipCase {
    const char* name;
    uint8_t a;
    uint32_t position;
    uint32_t positionAfter;
    uint16_t ixAfter, deAfter;
    bool headerBufferWritten;
    bool carry;
};

class LoaderTrapCases : public LoaderTrapTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(LoaderTrapCases, ConsumeBlocksAsTheRomExpects) {
    const SkipCase& c = GetParam();
    TapImage.position = c.position;
    Call(c.a, 0x5000, 17);
    EXPECT_TRUE(Trapped());
    EXPECT_EQ(Carry(), c.carry);
    EXPECT_EQ(TapImage.position, c.positionAfter);
    EXPECT_EQ(Cpu.IX, c.ixAfter);
    EXPECT_EQ(Cpu.DE, c.deAfter);
    EXPECT_EQ(Memory[0x5000] != 0, c.headerBufferWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderTrapCases,
    ::testing::Values(
        // Header expected, data met: the data block is skipped whole.
        SkipCase{"HeaderCallSkipsData", 0x00, DataAt, EndAt, 0x5000, 17, false, true},
        // A header while A is not 0: its bytes are counted, not written.
        SkipCase{"VerifyReadsHeaderWithoutWriting", 0x07, 0, DataAt, 0x5011, 0, false, true},
        // At the end, or four bytes or fewer left, the tape has run out:
        // rewound, nothing loaded, and the load fails as on a real tape
        // (it used to succeed with nothing loaded).
        SkipCase{"AtTheEnd", 0x00, EndAt, 0, 0x5000, 17, false, false},
        SkipCase{"FourBytesLeft", 0x00, EndAt - 4, 0, 0x5000, 17, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderTrapTest, DropsBytesForTheRom) {
    TapImage.position = DataAt;
    Call(0xFF, 0x3FF0, 0x20);
    EXPECT_EQ(Cpu.IX, 0x4010);
    EXPECT_EQ(Cpu.DE, 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Memory[0x3FF0 + i], 0) << i;
    EXPECT_EQ(0, std::memcmp(Memory + 0x4000, DataBlock.data() + 3 + 16, 16));
}

TEST_F(LoaderTrapTest, IncDRunsWhenTheTrapDoesNotApply) {
    struct Case {
        const char* name;
        bool loaded;
        int trapOption;
        uint16_t pc;
    };
    for (const Case& c : {Case{"no image", false, 1, 0x0557}, Case{"trap off", true, 0, 0x0557},
                          Case{"elsewhere", true, 1, 0x8001}}) {
        TapImage.loaded = c.loaded;
        Options.romLoaderTrap = c.trapOption;
        TapImage.position = 0;
        Call(0x00, 0x5000, 0x1234, c.pc);
        EXPECT_EQ(Cpu.DE, 0x1334) << c.name;
        EXPECT_EQ(Cpu.PC, c.pc) << c.name;
        EXPECT_EQ(Cpu.InstrTStates, 4) << c.name;
        EXPECT_EQ(TapImage.position, 0u) << c.name;
    }
}

// A block that fails as it would on a real tape: the load answers with the
// carry clear (the ROM then reports "R Tape loading error"), the bytes the
// block holds after its flag are stored as the ROM stores them (a block that
// ends early has its checksum stored as data), nothing beyond the block is
// written, and the tape moves on to the next block.
struct FailCase {
    const char* name;
    std::vector<uint8_t> tape;
    uint16_t de;
    std::vector<uint8_t> stored;  // at 0x8000, followed by untouched memory
    uint32_t positionAfter;
};

class LoaderTrapFailures : public LoaderTrapTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LoaderTrapFailures, AnswerAsTheRomsLoaderWould) {
    const FailCase& c = GetParam();
    LoadTapBytes(c.tape);
    std::memset(Memory + 0x8000, 0xAA, 64);
    Call(0xFF, 0x8000, c.de);
    ASSERT_TRUE(Trapped());
    EXPECT_FALSE(Carry());
    EXPECT_EQ(std::vector<uint8_t>(Memory + 0x8000, Memory + 0x8000 + c.stored.size()), c.stored);
    EXPECT_EQ(Memory[0x8000 + c.stored.size()], 0xAA) << "nothing written past the block";
    EXPECT_EQ(Cpu.IX, 0x8000 + c.stored.size());
    EXPECT_EQ(Cpu.DE, c.de - std::min<size_t>(c.de, c.stored.size()));
    EXPECT_EQ(TapImage.position, c.positionAfter);
}

const std::vector<uint8_t> Later = Block(0xFF, Bytes(8, 0x70));  // a block after the failing one

std::vector<uint8_t> WrongChecksum() {
    std::vector<uint8_t> block = Block(0xFF, {1, 2, 3});
    block.back() ^= 0x40;
    return block;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderTrapFailures,
    ::testing::Values(
        // Three bytes and a checksum where ten are asked for.
        FailCase{"ShortBlock", Join({Block(0xFF, {1, 2, 3}), Later}), 10, {1, 2, 3, 0xFF ^ 1 ^ 2 ^ 3}, 7},
        // As many bytes as asked for, but no checksum after them.
        FailCase{"NoChecksum", Join({{4, 0, 0xFF, 1, 2, 3}, Later}), 3, {1, 2, 3}, 6},
        FailCase{"WrongChecksum", Join({WrongChecksum(), Later}), 3, {1, 2, 3}, 7},
        // Fewer bytes asked for than the block holds: the byte after them
        // is taken as the checksum, which does not match.
        FailCase{"LongBlock", Join({Block(0xFF, {1, 2, 3, 4}), Later}), 2, {1, 2}, 6},
        // An empty block has not even a flag.
        FailCase{"EmptyBlock", Join({{0, 0}, Later}), 4, {}, 2},
        // The last block short: the tape starts again.
        FailCase{"ShortLastBlock", Block(0xFF, {1, 2, 3, 4, 5, 6, 7}), 20, {1, 2, 3, 4, 5, 6, 7, 0xFF ^ 1 ^ 2 ^ 3 ^ 4 ^ 5 ^ 6 ^ 7}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A block that runs past the image (its length read where the position is
// not a block's start) stores only what the image holds, never the buffer's
// bytes beyond it or past the buffer's end, and the tape starts again. (The
// copy used to read on past the image: a longer file's old bytes, then 0xFF.)
TEST_F(LoaderTrapTest, ABlockPastTheImageStoresOnlyWhatTheImageHolds) {
    std::fill(TapImage.bytes.begin(), TapImage.bytes.begin() + 200, 0xEE);
    LoadTapBytes(Join({{0x40, 0x00, 0xFF, 1, 2}}));  // 5 bytes of a 64-byte block; the buffer beyond holds 0xEE
    std::memset(Memory + 0x9000, 0xAA, 16);
    Call(0xFF, 0x9000, 6);
    EXPECT_FALSE(Carry());
    EXPECT_EQ(Memory[0x9000], 1);
    EXPECT_EQ(Memory[0x9001], 2);
    EXPECT_EQ(Memory[0x9002], 0xAA);
    EXPECT_EQ(Cpu.IX, 0x9002);
    EXPECT_EQ(Cpu.DE, 4);
    EXPECT_EQ(TapImage.position, 0u);

    // A full image whose last block runs past the buffer's end.
    TapImage.size = TapLargestSize;
    const uint32_t at = TapBufferBytes - 12;
    const std::vector<uint8_t> tail = {0x00, 0x01, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::copy(tail.begin(), tail.end(), TapImage.bytes.begin() + at);
    TapImage.position = at;
    Call(0xFF, 0x9000, 16);
    EXPECT_FALSE(Carry());
    EXPECT_EQ(Cpu.DE, 8) << "the eight bytes the image counts";
    EXPECT_EQ(Memory[0x9007], 8);
    EXPECT_EQ(Memory[0x9008], 0xAA);
    EXPECT_EQ(TapImage.position, 0u);
    // A position beyond the buffer (from a long length before it): run out.
    TapImage.position = TapBufferBytes + 40000;
    Call(0xFF, 0x9000, 16);
    EXPECT_FALSE(Carry());
    EXPECT_EQ(TapImage.position, 0u);
    EXPECT_EQ(Cpu.IX, 0x9000);
}

}  // namespace
}  // namespace tevra
