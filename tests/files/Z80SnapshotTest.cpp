// .z80 snapshots byte by byte: the compressed elements, the first version
// and the later ones with pages in any order, refused hardware, files cut
// short or running long, damaged blocks, and the limits of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/Ports.h"
#include "core/Z80State.h"
#include "files/Z80Snapshot.h"
#include "host/test/TestHost.h"
#include "machine/MachineState.h"
#include "tests/support/RegisterSet.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Z80Files.h"

namespace tevra {
namespace {

using testsupport::Bytes;
using testsupport::Registers;
using testsupport::RegisterSet;
using testsupport::CompressZ80;
using testsupport::Z80Later;
using testsupport::Z80Page;
using testsupport::Z80Version1;

// A main header with a different value in every field:
// A 0x42, F 0xD7, BC 0xCCDD, HL 0x8899, PC 0x6789, SP 0x9000, I 0x3F,
// R 0xD5, flags 0x0B (border 5), DE 0xAABB, BC' 0x5566, DE' 0x3344,
// HL' 0x1122, A' 0x77, F' 0x2D, IY 0xEEF0, IX 0x1357, IFF1 2, IFF2 0,
// mode 0x46 (IM 2).
const Bytes Header = {0x42, 0xD7, 0xDD, 0xCC, 0x99, 0x88, 0x89, 0x67, 0x00, 0x90, 0x3F, 0xD5, 0x0B, 0xBB, 0xAA,
                      0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x77, 0x2D, 0xF0, 0xEE, 0x57, 0x13, 0x02, 0x00, 0x46};

Bytes Page(int seed) {
    Bytes data(0x4000);
    for (size_t k = 0; k < data.size(); ++k) {
        // Runs, lone EDs, pairs of EDs and plain bytes.
        const size_t block = k / 64;
        data[k] = block % 5 == 0 ? 0 : block % 5 == 1 ? 0xED : static_cast<uint8_t>(k * 31 + seed + k / 7);
    }
    data[100] = 0xED;
    data[101] = 0x05;
    return data;
}

Bytes Ram() {
    Bytes ram;
    for (const int seed : {8, 4, 5}) {
        const Bytes p = Page(seed);
        ram.insert(ram.end(), p.begin(), p.end());
    }
    return ram;
}

class Z80Test : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        PowerOnWithBuiltInSettings();
        for (int a = 0; a < 0x10000; ++a) Memory[a] = static_cast<uint8_t>(a * 3 + 1);
        rom_ = Bytes(Memory, Memory + 0x4000);
    }
    Bytes RamNow() const { return Bytes(Memory + 0x4000, Memory + 0x10000); }
    void ExpectRomUntouched() const { EXPECT_EQ(Bytes(Memory, Memory + 0x4000), rom_); }

    // The machine as Header gives it: the registers both readings set alike,
    // with PC, bit 7 of R and the flip-flop, which they take differently.
    static void ExpectHeaderMachine(uint16_t pc, uint8_t rBit7, uint16_t iff) {
        const RegisterSet want{.A = 0x42, .F = 0xD7, .BC = 0xCCDD, .DE = 0xAABB, .HL = 0x8899, .IX = 0x1357,
                               .IY = 0xEEF0, .SP = 0x9000, .PC = pc, .AltA = 0x77, .AltFlagWord = 0x082D,
                               .AltBC = 0x5566, .AltDE = 0x3344, .AltHL = 0x1122, .I = 0x3F,
                               .R = static_cast<uint8_t>(0x55 | rBit7), .RBit7 = rBit7, .IFF = iff, .IM = 2,
                               .Halted = 0};
        EXPECT_EQ(Registers(), want);
        EXPECT_EQ(BorderColour, 5);
    }

    Bytes rom_;
};

// Each element in a later-version page, followed by a plain 0xFE: what
// lands at 0x4000, and that the element wrote exactly that much.
TEST_F(Z80Test, CompressedElements) {
    const struct {
        const char* name;
        Bytes data;
        Bytes written;
    } elements[] = {
        {"plain byte", {0x41}, {0x41}},
        {"lone ED", {0xED, 0x05}, {0xED, 0x05}},
        {"run", {0xED, 0xED, 0x03, 0x00}, {0x00, 0x00, 0x00}},
        {"empty run", {0xED, 0xED, 0x00, 0x41}, {}},
        {"run of EDs", {0xED, 0xED, 0x02, 0xED}, {0xED, 0xED}},
        {"mixed", {0x01, 0xED, 0xED, 0x02, 0x07, 0xED, 0x00, 0x02}, {0x01, 0x07, 0x07, 0xED, 0x00, 0x02}},
    };
    for (const auto& e : elements) {
        SCOPED_TRACE(e.name);
        Bytes file = Z80Later(Header, 23, 0x1234, 0, {});
        file.insert(file.end(), {static_cast<uint8_t>(e.data.size() + 1), 0, 8});
        file.insert(file.end(), e.data.begin(), e.data.end());
        file.push_back(0xFE);
        for (const uint8_t page : {4, 5}) file.insert(file.end(), {0, 0, page});  // empty blocks
        ASSERT_EQ(LoadZ80(file), Z80Load::Loaded);
        Bytes expected = e.written;
        expected.push_back(0xFE);
        EXPECT_EQ(Bytes(Memory + 0x4000, Memory + 0x4000 + expected.size()), expected);
    }
}

TEST_F(Z80Test, FirstVersionLoadsInTheFirstReading) {
    const Bytes ram = Ram();
    Cpu.RBit7 = 0x00;
    Cpu.Halted = 1;
    ASSERT_EQ(LoadZ80(Z80Version1(Header, ram)), Z80Load::Loaded);
    EXPECT_EQ(RamNow(), ram);
    ExpectRomUntouched();
    // PC from bytes 6-7; bit 7 of R is not taken by the first reading; the
    // flip-flop byte as stored.
    ExpectHeaderMachine(0x6789, 0x00, 2);
}

TEST_F(Z80Test, FirstVersionWithAByteMoreIsReadAgainAndRefused) {
    Bytes file = Z80Version1(Header, Ram());
    file.push_back(0x00);
    const Z80Load result = LoadZ80(file);
    EXPECT_TRUE(result == Z80Load::BadFormat || result == Z80Load::UnsupportedHardware);
    ExpectRomUntouched();
}

// A stream stored without compression has no end marker after it and runs
// past 0xFFFF in its last element: it is not a first-version image, and the
// refused file changes nothing.
TEST_F(Z80Test, FirstVersionRunningPastTheEndOfMemoryIsRefused) {
    Bytes file = Header;
    Bytes ram(0xBFFF, 0x11);
    const Bytes stream = CompressZ80(ram);
    file.insert(file.end(), stream.begin(), stream.end());
    file.insert(file.end(), {0xED, 0xED, 0x09, 0x77});  // 0xFFFF and eight more
    file.insert(file.end(), {0x00, 0xED, 0xED, 0x00});
    const Bytes before = RamNow();
    const RegisterSet registers = Registers();
    EXPECT_NE(LoadZ80(file), Z80Load::Loaded);
    EXPECT_EQ(RamNow(), before);
    EXPECT_EQ(Registers(), registers);
    ExpectRomUntouched();

    // A lone ED at 0xFFFF.
    file = Header;
    file.insert(file.end(), stream.begin(), stream.end());
    file.insert(file.end(), {0xED, 0x42, 0x00, 0xED, 0xED, 0x00});
    EXPECT_NE(LoadZ80(file), Z80Load::Loaded);
    EXPECT_EQ(RamNow(), before);
    ExpectRomUntouched();
}

// A later-version file is first read as the first version; what that
// reading expanded stays wherever the blocks write nothing. Here the
// extended header's free bytes hold runs of 0xAB and all three blocks are
// empty.
TEST_F(Z80Test, FirstReadingBytesStayWhereTheBlocksWriteNothing) {
    Bytes file = Z80Later(Header, 23, 0x4321, 0, {});
    for (size_t at = 35; at < 55; at += 4) {
        const uint8_t run[] = {0xED, 0xED, 0xFF, 0xAB};
        std::copy(std::begin(run), std::end(run), file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (const uint8_t page : {8, 4, 5}) file.insert(file.end(), {0, 0, page});
    const Bytes before = RamNow();
    ASSERT_EQ(LoadZ80(file), Z80Load::Loaded);
    // Bytes 30-34 (length, PC, hardware) land at 0x4000-0x4004, the runs after them.
    EXPECT_EQ(Bytes(Memory + 0x4000, Memory + 0x4005), (Bytes{23, 0, 0x21, 0x43, 0}));
    EXPECT_TRUE(std::all_of(Memory + 0x4005, Memory + 0x4005 + 5 * 255, [](uint8_t b) { return b == 0xAB; }));
    const size_t written = 5 + 5 * 255 + 9;  // and the nine bytes of the empty blocks
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(written), before.end(),
                           Memory + 0x4000 + written));
    ExpectHeaderMachine(0x4321, 0x80, 1);
}

TEST_F(Z80Test, LaterVersionsWithPagesInAnyOrder) {
    const Bytes ram = Ram();
    const auto page = [&](uint8_t number, bool stored = false) {
        const size_t at = number == 8 ? 0 : number == 4 ? 0x4000 : 0x8000;
        return Z80Page{number, Bytes(ram.begin() + at, ram.begin() + at + 0x4000), stored};
    };
    const struct {
        const char* name;
        uint16_t extra;
        std::vector<Z80Page> pages;
    } files[] = {
        {"version 2", 23, {page(8), page(4), page(5)}},
        {"version 3", 54, {page(5), page(8), page(4)}},
        {"version 3, long header", 55, {page(4), page(5), page(8)}},
        {"stored pages", 54, {page(8, true), page(4), page(5, true)}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::fill(Memory + 0x4000, Memory + 0x10000, uint8_t{0});
        Cpu.RBit7 = 0;
        Cpu.Halted = 1;
        Bytes file = Z80Later(Header, f.extra, 0x4321, 0, f.pages);
        file.insert(file.end(), {1, 2, 3});  // bytes after the third block are ignored
        ASSERT_EQ(LoadZ80(file), Z80Load::Loaded);
        EXPECT_EQ(RamNow(), ram);
        ExpectRomUntouched();
        // PC from bytes 32-33, bit 7 of R from bit 7 of byte 11.
        ExpectHeaderMachine(0x4321, 0x80, 1);
    }
}

TEST_F(Z80Test, OnlyFortyEightKHardwareIsAccepted) {
    const Bytes ram = Ram();
    const std::vector<Z80Page> pages = {{8, Bytes(ram.begin(), ram.begin() + 0x4000)},
                                        {4, Bytes(ram.begin() + 0x4000, ram.begin() + 0x8000)},
                                        {5, Bytes(ram.begin() + 0x8000, ram.end())}};
    for (int hardware = 0; hardware < 256; ++hardware) {
        const Z80Load expected = hardware <= 2 ? Z80Load::Loaded : Z80Load::UnsupportedHardware;
        EXPECT_EQ(LoadZ80(Z80Later(Header, 54, 0x4321, static_cast<uint8_t>(hardware), pages)), expected)
            << hardware;
    }
}

// Cut anywhere short of its last byte, a later-version file is refused as
// badly formed; no cut writes outside RAM.
TEST_F(Z80Test, TruncatedFilesAreBadlyFormed) {
    const Bytes ram = Ram();
    const Bytes file = Z80Later(Header, 55, 0x4321, 0,
                                {{5, Bytes(ram.begin() + 0x8000, ram.end())},
                                 {8, Bytes(ram.begin(), ram.begin() + 0x4000)},
                                 {4, Bytes(ram.begin() + 0x4000, ram.begin() + 0x8000), true}});
    int wrong = 0;
    for (size_t size = 0; size < file.size(); ++size) {
        const Z80Load result = LoadZ80(std::span(file.data(), size));
        if (result != Z80Load::BadFormat && ++wrong <= 5) ADD_FAILURE() << "size " << size;
    }
    ExpectRomUntouched();
    EXPECT_EQ(LoadZ80(file), Z80Load::Loaded);

    // Extended-header lengths below 3 skip past the end.
    for (const uint16_t extra : {0, 1, 2}) {
        Bytes bad = Z80Later(Header, 23, 0x4321, 0, {});
        bad[30] = static_cast<uint8_t>(extra);
        EXPECT_EQ(LoadZ80(bad), Z80Load::BadFormat) << extra;
    }
}

TEST_F(Z80Test, DamagedBlocksStayInsideMemory) {
    const Bytes ram = Ram();
    const Bytes page8(ram.begin(), ram.begin() + 0x4000);
    const Bytes page4(ram.begin() + 0x4000, ram.begin() + 0x8000);
    const Bytes page5(ram.begin() + 0x8000, ram.end());

    // A block of an unknown page is read through and dropped: the pages
    // placed before it keep their bytes, and the file still loads.
    for (const uint8_t stray : {0, 3, 9, 10, 255}) {
        const Bytes file = Z80Later(Header, 23, 0x4321, 0, {{8, page8}, {4, page4}, {stray, Bytes(0x4000, 0xAB)}});
        ASSERT_EQ(LoadZ80(file), Z80Load::Loaded) << int(stray);
        EXPECT_TRUE(std::equal(page8.begin(), page8.end(), Memory + 0x4000));
        EXPECT_TRUE(std::equal(page4.begin(), page4.end(), Memory + 0x8000));
        ExpectRomUntouched();
    }

    // Page 5 expanding to 32 KiB: the part past 0xFFFF is dropped, the next
    // block is still found.
    Bytes big(0x8000, 0x3C);
    std::fill(Memory + 0x4000, Memory + 0x10000, uint8_t{0});
    const Bytes file = Z80Later(Header, 23, 0x4321, 0, {{5, big}, {8, page8}, {4, page4}});
    ASSERT_EQ(LoadZ80(file), Z80Load::Loaded);
    EXPECT_TRUE(std::all_of(Memory + 0xC000, Memory + 0x10000, [](uint8_t b) { return b == 0x3C; }));
    EXPECT_TRUE(std::equal(page8.begin(), page8.end(), Memory + 0x4000));
    EXPECT_TRUE(std::equal(page4.begin(), page4.end(), Memory + 0x8000));
    ExpectRomUntouched();

    // A run of 255 at 0xFFF0 in page 5, and a block length that ends in the
    // middle of an element: the element is read whole.
    Bytes tail = Z80Later(Header, 23, 0x4321, 0, {});
    Bytes data(0x3FF0, 0x00);
    Bytes stream = CompressZ80(data);
    stream.insert(stream.end(), {0xED, 0xED, 0xFF, 0x66});
    const uint16_t length = static_cast<uint16_t>(stream.size() - 2);  // ends inside the run
    tail.insert(tail.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 5});
    tail.insert(tail.end(), stream.begin(), stream.end());
    tail.insert(tail.end(), {0, 0, 8, 0, 0, 4});
    ASSERT_EQ(LoadZ80(tail), Z80Load::Loaded);
    EXPECT_TRUE(std::all_of(Memory + 0xFFF0, Memory + 0x10000, [](uint8_t b) { return b == 0x66; }));
    ExpectRomUntouched();
}

}  // namespace
}  // namespace tevra
