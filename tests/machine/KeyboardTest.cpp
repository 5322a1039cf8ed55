// The host keys as the Spectrum reads them after one scan.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/Options.h"
#include "core/Ports.h"
#include "tape/TapeInput.h"
#include "host/test/TestHost.h"
#include "machine/Keyboard.h"

namespace tevra {
namespace {

using Matrix = std::array<uint8_t, 8>;

// One row of the table: the joystick option, the host keys held, then the eight matrix bytes and
// the Kempston byte that one scan must leave.
struct ScanCase {
    const char* what;
    int joystick;
    std::vector<int> keys;
    Matrix rows;
    uint8_t kempston;
};

// Starts every row at 0xFF, no key down, and overrides only the listed rows, where a cleared bit
// is a pressed key: Control with M gives row 7 0xF9, bits 1 and 2 cleared.
Matrix Rows(std::initializer_list<std::pair<int, uint8_t>> changes) {
    Matrix m;
    m.fill(0xFF);
    for (auto [row, value] : changes) m[row] = value;
    return m;
}

TEST(ScanHostKeys, MapsHostKeysToTheMatrixAndJoysticks) {
    using namespace host::vk;
    // Joystick 0 means none, 1 Kempston, 2 cursor and 3 Sinclair, as the cases show; Tab and Caps
    // Lock both act as fire.
    const std::vector<ScanCase> cases = {
        {"nothing", 1, {}, Rows({}), 0},
        {"shift and 1", 1, {Shift, '1'}, Rows({{0, 0xFE}, {3, 0xFE}}), 0},
        {"backspace is CAPS SHIFT + 0", 1, {Back}, Rows({{0, 0xFE}, {4, 0xFE}}), 0},
        {"ctrl is SYMBOL SHIFT, with M", 1, {Control, 'M'}, Rows({{7, 0xF9}}), 0},
        {"enter, space, B, H, Y, G, T, V", 0, {Return, Space, 'B', 'H', 'Y', 'G', 'T', 'V'},
         Rows({{0, 0xEF}, {1, 0xEF}, {2, 0xEF}, {5, 0xEF}, {6, 0xEE}, {7, 0xEE}}), 0},
        {"kempston up and tab", 1, {Up, Tab}, Rows({}), 0x18},
        {"kempston right, left, down, caps lock", 1, {Right, Left, Down, Capital}, Rows({}), 0x17},
        {"cursor left is 5", 2, {Left}, Rows({{3, 0xEF}}), 0},
        {"cursor right, down, up, fire are 8 6 7 0", 2, {Right, Down, Up, Tab}, Rows({{4, 0xE2}}), 0},
        {"sinclair left is 6", 3, {Left}, Rows({{4, 0xEF}}), 0},
        {"sinclair right, down, up, fire are 7 8 9 0", 3, {Right, Down, Up, Capital}, Rows({{4, 0xF0}}), 0},
        {"no joystick: arrows press nothing", 0, {Right, Left, Up, Down, Tab}, Rows({}), 0},
        {"punctuation, keypad and function keys press nothing", 1, {0xBA, 0x60, F1, Menu}, Rows({}), 0},
    };
    for (const auto& c : cases) {
        testhost::Reset();
        // Built-in options each time, so the joystick is the only setting that differs between
        // cases.
        Options = OptionState{};
        Options.joystick = c.joystick;
        // Preset to 0xFF so a scan that left the byte alone would fail, since every case expects
        // bits cleared, even with no joystick.
        KempstonState = 0xFF;
        for (int key : c.keys) testhost::PressKey(key);
        ScanHostKeys();
        Matrix got;
        // KeyboardMatrix is copied into a std::array so that EXPECT_EQ compares and prints all
        // eight rows at once.
        std::copy(std::begin(KeyboardMatrix), std::end(KeyboardMatrix), got.begin());
        EXPECT_EQ(got, c.rows) << c.what;
        EXPECT_EQ(KempstonState, c.kempston) << c.what;
    }
}

// Defaulted equality lets one EXPECT_EQ compare matrix and Kempston byte together.
struct ScanResult {
    Matrix rows;
    uint8_t kempston;
    bool operator==(const ScanResult&) const = default;
};

// Same setup as the table loop, with the pad bits set after the keys so both feed the one scan.
ScanResult Scan(int joystick, const std::vector<int>& keys, uint8_t pad) {
    testhost::Reset();
    Options = OptionState{};
    Options.joystick = joystick;
    KempstonState = 0xFF;
    for (int key : keys) testhost::PressKey(key);
    testhost::Pad = pad;
    ScanHostKeys();
    ScanResult r;
    std::copy(std::begin(KeyboardMatrix), std::end(KeyboardMatrix), r.rows.begin());
    r.kempston = KempstonState;
    return r;
}

// A game controller's directions and fire act exactly as the arrows and
// Tab do, for every joystick (none included) and every combination.
TEST(ScanHostKeys, AGameControllerActsAsTheArrowsAndFire) {
    using namespace host::vk;
    // Bit b of the pad must act as keyOfBit[b], so the pad's order is Right, Left, Down, Up, Fire.
    const int keyOfBit[5] = {Right, Left, Down, Up, Tab};
    for (int joystick = 0; joystick <= 3; ++joystick) {
        // All 32 combinations of the five pad bits.
        for (uint8_t bits = 0; bits < 32; ++bits) {
            std::vector<int> keys;
            for (int b = 0; b < 5; ++b)
                if (bits & (1 << b)) keys.push_back(keyOfBit[b]);
            EXPECT_EQ(Scan(joystick, {}, bits), Scan(joystick, keys, 0))
                << "joystick " << joystick << ", pad bits " << int(bits);
        }
    }
    // A few against the interfaces' own tables, and the pad with keys.
    using host::pad::Down, host::pad::Fire, host::pad::Left, host::pad::Right, host::pad::Up;
    // Up and Fire give Kempston 0x18, as Up and Tab do in the table.
    EXPECT_EQ(Scan(1, {}, Up | Fire), (ScanResult{Rows({}), 0x18}));
    EXPECT_EQ(Scan(2, {}, Left), (ScanResult{Rows({{3, 0xEF}}), 0}));
    EXPECT_EQ(Scan(2, {}, Right | Down | Up | Fire), (ScanResult{Rows({{4, 0xE2}}), 0}));
    EXPECT_EQ(Scan(3, {}, Left), (ScanResult{Rows({{4, 0xEF}}), 0}));
    EXPECT_EQ(Scan(3, {}, Right | Down | Up | Fire), (ScanResult{Rows({{4, 0xF0}}), 0}));
    // 0x1F is every pad bit; with no joystick none of them reaches the matrix or Kempston.
    EXPECT_EQ(Scan(0, {}, 0x1F), (ScanResult{Rows({}), 0}));
    // A held arrow and a pad direction add up: Left 0x02 from the keyboard with Right 0x01 from
    // the pad gives 0x03.
    EXPECT_EQ(Scan(1, {host::vk::Left}, Right), (ScanResult{Rows({}), 0x03}));
    // Cursor fire is key 0, row 4 bit 0, and it adds to the real key 1 at row 3 bit 0.
    EXPECT_EQ(Scan(2, {'1'}, Fire), (ScanResult{Rows({{3, 0xFE}, {4, 0xFE}}), 0}));
}

// Pressed and released before the scan, Q still shows as row 2 bit 0 once; the next scan finds it
// up.
TEST(ScanHostKeys, AQuickTapIsSeenByOneScan) {
    testhost::Reset();
    testhost::PressKey('Q');
    testhost::ReleaseKey('Q');
    ScanHostKeys();
    EXPECT_EQ(KeyboardMatrix[2], 0xFE);
    ScanHostKeys();
    EXPECT_EQ(KeyboardMatrix[2], 0xFF);
}

// F12 drops the tape source back to None and stops the tape driving the ear input.
TEST(ScanHostKeys, F12SwitchesTheTapeInputOff) {
    testhost::Reset();
    SelectTapeSource(TapeSource::TapeSignal);
    testhost::PressKey(host::vk::F12);
    ScanHostKeys();
    EXPECT_EQ(TapeInputSource, TapeSource::None);
    EXPECT_FALSE(TapeDrivesEar);
}

}  // namespace
}  // namespace tevra
