// The tape image: reading a .tap file, the block catalogue and the start
// position chosen from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tape/TapImage.h"
#include "tests/support/TestFiles.h"
#include "tape/TapeInput.h"
#include "tests/tape/TapeTestSupport.h"

namespace tevra {
namespace {

using namespace tapetest;

std::vector<uint8_t> Data(size_t n, uint8_t fill = 0x55) { return std::vector<uint8_t>(n, fill); }

struct CatalogueCase {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t position;
    std::vector<std::string> entries;
    int dataBlockCount;
    int selected;
};

class Catalogue : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(Catalogue, ListsDataBlocksUnderTheirHeaders) {
    const CatalogueCase& c = GetParam();
    ResetTapeInput();
    LoadTapBytes(c.file);
    TapImage.position = c.position;
    const TapeCatalogue catalogue = ScanCatalogue();
    EXPECT_EQ(catalogue.entries, c.entries);
    EXPECT_EQ(catalogue.dataBlockCount, c.dataBlockCount);
    EXPECT_EQ(catalogue.selected, c.selected);
}

const std::vector<uint8_t> ScreenTape = Join({Header(3, "screen", 6912), Block(0xFF, Data(6912))});
const std::vector<uint8_t> TwoPrograms =
    Join({Header(0, "first", 3), Block(0xFF, Data(3)), Header(3, "second", 4), Block(0xFF, Data(4))});
const uint32_t SecondHeader = 21 + 7;

INSTANTIATE_TEST_SUITE_P(
    Tapes, Catalogue,
    ::testing::Values(
        CatalogueCase{"CodeHeaderThenData", ScreenTape, 0, {"screen     (Code, 6912 bytes)"}, 1, 0},
        CatalogueCase{"TwoDataBlocks", TwoPrograms, 0,
                      {"first      (Program, 3 bytes)", "second     (Code, 4 bytes)"}, 2, 0},
        CatalogueCase{"PositionAtTheSecondHeader", TwoPrograms, SecondHeader,
                      {"first      (Program, 3 bytes)", "second     (Code, 4 bytes)"}, 2, 1},
        // After the trap has taken a header, the position is at its data block.
        CatalogueCase{"PositionAtADataBlock", TwoPrograms, 21,
                      {"first      (Program, 3 bytes)", "second     (Code, 4 bytes)"}, 2, 0},
        CatalogueCase{"PositionInsideABlock", TwoPrograms, 5,
                      {"first      (Program, 3 bytes)", "second     (Code, 4 bytes)"}, 2, -1},
        // An unknown type keeps the type text of the header before.
        CatalogueCase{"UnknownTypeKeepsTheTypeText",
                      Join({Header(0, "one", 1), Block(0xFF, Data(1)), Header(7, "odd", 2), Block(0xFF, Data(2))}), 0,
                      {"one        (Program, 1 bytes)", "odd        (Program, 2 bytes)"}, 2, 0},
        CatalogueCase{"ZeroEndsTheName", Join({Header(3, std::string("ab\0cd", 5), 2), Block(0xFF, Data(2))}), 0,
                      {"ab (Code, 2 bytes)"}, 1, 0},
        CatalogueCase{"HeaderlessDataHasEmptyTexts", Block(0xFF, Data(5)), 0, {" (, 5 bytes)"}, 1, 0},
        // L = 0: the byte after the length is taken as the flag (here the
        // next block's length, 7), so the block is data of -2 bytes.
        CatalogueCase{"EmptyBlockCountsMinusTwo", Join({{0, 0}, Block(0xFF, Data(5))}), 0,
                      {" (, -2 bytes)", " (, 5 bytes)"}, 2, 0},
        CatalogueCase{"BlockPastTheEndCountedNotListed",
                      Join({Block(0xFF, Data(2)), {50, 0, 0xFF, 1, 2, 3}}), 0, {" (, 2 bytes)"}, 2, 0},
        CatalogueCase{"EmptyImage", {}, 0, {}, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartPosition, IsTheBlockAfterTheChosenEntrysPredecessor) {
    ResetTapeInput();
    LoadTapBytes(TwoPrograms);
    EXPECT_EQ(StartPosition(-1), 0u);
    EXPECT_EQ(StartPosition(0), 0u);
    EXPECT_EQ(StartPosition(1), SecondHeader);
    // Headerless blocks: the chosen data block itself.
    LoadTapBytes(Join({Block(0xFF, Data(3)), Block(0xFF, Data(4))}));
    EXPECT_EQ(StartPosition(1), 7u);
}

class TapFile : public ::testing::Test {
protected:
    void SetUp() override {
        ResetTapeInput();
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const auto path = dir / name;
        testsupport::WriteFile(path, bytes);
        return path.string();
    }
    testsupport::TempFolder dir{"tevra-tap"};
};

// The image as a refused file must leave it.
struct ImageState {
    std::vector<uint8_t> bytes;
    uint32_t size, position;
    bool loaded;
    std::string name;
    bool operator==(const ImageState&) const = default;
};
ImageState Image() { return {TapImage.bytes, TapImage.size, TapImage.position, TapImage.loaded, TapImage.name}; }

// An empty file, a missing one, and blocks that do not add up to the file
// (a length word cut, a block cut, a byte beyond the last block) leave the
// image as it was; an empty block that adds up is a tape.
TEST_F(TapFile, RefusedFilesLeaveTheImageAsItWas) {
    const std::vector<uint8_t> tape = Join({Header(0, "first", 3), Block(0xFF, Data(3))});
    ASSERT_EQ(ReadTapFile(Write("first.tap", tape)), TapRead::Loaded);
    TapImage.position = 21;
    const ImageState before = Image();
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        TapRead read;
    } cases[] = {
        {"empty.tap", {}, TapRead::BadFormat},
        {"one-byte.tap", {0x13}, TapRead::BadFormat},
        {"cut-length.tap", Join({tape, {0x05}}), TapRead::BadFormat},
        {"cut-block.tap", std::vector<uint8_t>(tape.begin(), tape.end() - 1), TapRead::BadFormat},
        {"text.tap", {'h', 'e', 'l', 'l', 'o', '\n'}, TapRead::BadFormat},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadTapFile(Write(c.name, c.bytes)), c.read) << c.name;
        EXPECT_TRUE(Image() == before) << c.name;
    }
    EXPECT_EQ(ReadTapFile((dir / "none.tap").string()), TapRead::CannotOpen);
    EXPECT_TRUE(Image() == before);

    EXPECT_EQ(ReadTapFile(Write("empty-block.tap", Join({{0, 0}, tape}))), TapRead::Loaded);
    EXPECT_EQ(TapImage.size, tape.size() + 2);
    EXPECT_EQ(TapImage.position, 0u);
    EXPECT_EQ(TapImage.name, "empty-block.tap");
}

TEST_F(TapFile, AMillionBytesOrMoreCountAsOneLess) {
    std::vector<uint8_t> big;
    while (big.size() < TapBufferBytes + 5) {
        const std::vector<uint8_t> block = Block(0xFF, Data(50000, 0x11));
        big.insert(big.end(), block.begin(), block.end());
    }
    big[TapBufferBytes - 1] = 0x77;
    ASSERT_EQ(ReadTapFile(Write("big.tap", big)), TapRead::Loaded);
    EXPECT_EQ(TapImage.size, TapLargestSize);
    EXPECT_EQ(TapImage.bytes.size(), TapBufferBytes);
    EXPECT_EQ(TapImage.bytes[TapBufferBytes - 1], 0x77) << "the millionth byte is stored";
}

TEST_F(TapFile, AShorterFileLeavesTheRestOfTheBuffer) {
    ASSERT_EQ(ReadTapFile(Write("long.tap", Block(0xFF, Data(100, 0xAA)))), TapRead::Loaded);
    ASSERT_EQ(ReadTapFile(Write("short.tap", Block(0xFF, Data(10, 0xBB)))), TapRead::Loaded);
    EXPECT_EQ(TapImage.size, 14u);
    EXPECT_EQ(TapImage.bytes[12], 0xBB);
    EXPECT_EQ(TapImage.bytes[14], 0xAA);
}

TEST(TapByte, ReadsPastTheBufferAsFF) {
    ResetTapeInput();
    TapImage.bytes[TapBufferBytes - 1] = 0x12;
    EXPECT_EQ(TapByte(TapBufferBytes - 1), 0x12);
    EXPECT_EQ(TapByte(TapBufferBytes), 0xFF);
    EXPECT_EQ(TapLength(TapBufferBytes - 1), 0xFF12u);
}

}  // namespace
}  // namespace tevra
