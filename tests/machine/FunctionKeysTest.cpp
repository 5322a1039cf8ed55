// The table of function keys read on its own: how each key that leaves the
// loop leaves, and which keys a reading takes, in which order.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/Ports.h"
#include "host/Input.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/FunctionKeys.h"
#include "tape/TapeInput.h"

namespace tevra {
namespace {

void Save() {}
void Open() {}
void Tape() {}
void Settings() {}

class FunctionKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        testhost::Reset();
        FunctionKeyCommands = {&Save, &Open, &Tape, &Settings, nullptr};
        testhost::OnWaitKeyUp = [this](int key) {
            waited_.push_back(key);
            testhost::ReleaseKey(key);
        };
    }
    void TearDown() override {
        FunctionKeyCommands = {};
        testhost::Reset();
    }
    // A press and release between two readings: seen once, by the first
    // reading of the key.
    static void Tap(int key) {
        testhost::PressKey(key);
        testhost::ReleaseKey(key);
    }
    std::vector<int> waited_;
};

TEST_F(FunctionKeysTest, EachKeyLeavesTheLoopAsItShould) {
    using namespace host::vk;
    const struct {
        const char* what;
        int key;
        bool fullScreen;
        void (*command)();  // nullptr: one of the loop's own
        KeyLeaves leaves;
        bool waitsForKeyUp;
    } cases[] = {
        {"F2", F2, false, &Save, KeyLeaves::ForCommand, false},
        {"F3", F3, true, &Open, KeyLeaves::ForCommand, false},
        {"F5", F5, false, nullptr, KeyLeaves::AtOnce, true},
        {"F7", F7, false, &Tape, KeyLeaves::ForCommand, false},
        {"F8", F8, false, &Settings, KeyLeaves::ForCommand, false},
        {"F11", F11, false, nullptr, KeyLeaves::ForCommand, true},
        {"Esc", Escape, true, nullptr, KeyLeaves::ForCommand, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        waited_.clear();
        testhost::PressKey(c.key);
        const std::optional<KeyExit> exit = ReadFunctionKeys(KeyReading::FrameStep, {c.fullScreen, false});
        testhost::ReleaseKey(c.key);
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(exit->leaves, c.leaves);
        if (c.command) EXPECT_EQ(exit->command, c.command);
        else EXPECT_NE(exit->command, nullptr);
        EXPECT_EQ(waited_, c.waitsForKeyUp ? std::vector<int>{c.key} : std::vector<int>{});
        EXPECT_EQ(testhost::Beeps, 0);
    }
}

TEST_F(FunctionKeysTest, ReadingsTakeTheirOwnKeysInTheTablesOrder) {
    using namespace host::vk;
    // The first key that leaves ends the reading: F3 and F4 stay latched.
    Tap(F2);
    Tap(F3);
    testhost::PressKey(F4);  // held: F4 waits for it to go up
    Tap(F12);
    std::optional<KeyExit> exit = ReadFunctionKeys(KeyReading::FrameStep, {});
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->command, &Save);
    EXPECT_EQ(testhost::Beeps, 0) << "F4 not read";

    // The key scan reads F12 alone of these.
    SelectTapeSource(TapeSource::TapeSignal);
    EXPECT_EQ(ReadFunctionKeys(KeyReading::KeyScan, {}), std::nullopt);
    EXPECT_EQ(TapeInputSource, TapeSource::None);

    // A key whose command is not installed is read and does nothing; the
    // next key is read after it.
    FunctionKeyCommands.openSnapshot = nullptr;
    exit = ReadFunctionKeys(KeyReading::FrameStep, {});
    EXPECT_EQ(exit, std::nullopt);
    EXPECT_EQ(testhost::Beeps, 1) << "F4 kept the snapshot";
    EXPECT_EQ(waited_, std::vector<int>{F4});
    EXPECT_FALSE(host::KeyDown(F3)) << "F3 was taken";

    // Esc is read in the window too, and acts only in full screen.
    Tap(Escape);
    EXPECT_EQ(ReadFunctionKeys(KeyReading::FrameStep, {false, false}), std::nullopt);
    EXPECT_EQ(ReadFunctionKeys(KeyReading::FrameStep, {true, false}), std::nullopt) << "the press was not kept";
    Tap(Escape);
    EXPECT_NE(ReadFunctionKeys(KeyReading::FrameStep, {true, false}), std::nullopt);
}

}  // namespace
}  // namespace tevra
