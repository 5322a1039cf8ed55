#include "machine/Keyboard.h"

#include <cstdint>

#include "core/Options.h"
#include "core/Ports.h"
#include "host/Input.h"
#include "machine/FunctionKeys.h"

namespace tevra {

namespace {

struct KeyPosition {
    uint8_t virtualKey, row, bit;
};

constexpr KeyPosition HostKeys[] = {
    {0x10, 0, 0}, {'Z', 0, 1}, {'X', 0, 2}, {'C', 0, 3}, {'V', 0, 4},  //
    {'A', 1, 0},  {'S', 1, 1}, {'D', 1, 2}, {'F', 1, 3}, {'G', 1, 4},  //
    {'Q', 2, 0},  {'W', 2, 1}, {'E', 2, 2}, {'R', 2, 3}, {'T', 2, 4},  //
    {'1', 3, 0},  {'2', 3, 1}, {'3', 3, 2}, {'4', 3, 3}, {'5', 3, 4},  //
    {'0', 4, 0},  {'9', 4, 1}, {'8', 4, 2}, {'7', 4, 3}, {'6', 4, 4},  //
    {'P', 5, 0},  {'O', 5, 1}, {'I', 5, 2}, {'U', 5, 3}, {'Y', 5, 4},  //
    {0x0D, 6, 0}, {'L', 6, 1}, {'K', 6, 2}, {'J', 6, 3}, {'H', 6, 4},  //
    {0x20, 7, 0}, {0x11, 7, 1}, {'M', 7, 2}, {'N', 7, 3}, {'B', 7, 4},
};

void Press(int row, int bit) { KeyboardMatrix[row] &= static_cast<uint8_t>(~(1u << bit)); }

// Joystick directions in the order right, left, down, up, fire.
constexpr int JoystickKeys[5] = {host::vk::Right, host::vk::Left, host::vk::Down, host::vk::Up, -1};

// Number keys pressed by the Cursor and Sinclair interfaces, as row 3/4 bits.
struct MatrixKey {
    int row, bit;
};
constexpr MatrixKey CursorKeys[5] = {{4, 2}, {3, 4}, {4, 4}, {4, 3}, {4, 0}};    // 8 5 6 7 0
constexpr MatrixKey SinclairKeys[5] = {{4, 3}, {4, 4}, {4, 2}, {4, 1}, {4, 0}};  // 7 6 8 9 0

}  // namespace

void ScanHostKeys() {
    for (uint8_t& row : KeyboardMatrix) row = 0xFF;
    for (const KeyPosition& key : HostKeys)
        if (host::KeyDown(key.virtualKey)) Press(key.row, key.bit);
    if (host::KeyDown(host::vk::Back)) {
        Press(4, 0);
        Press(0, 0);
    }
    ReadFunctionKeys(KeyReading::KeyScan, {});  // F6 and F12

    // A game controller moves the joystick as the arrows and fire keys do;
    // its bits are in the same order. Read also with no joystick, so that a
    // press latched then does not act once one is chosen.
    const uint8_t pad = host::GamepadState();
    KempstonState = 0;
    if (Options.joystick < Joystick::Kempston || Options.joystick > Joystick::Sinclair) return;
    bool down[5];
    for (int k = 0; k < 4; ++k) down[k] = host::KeyDown(JoystickKeys[k]) || (pad & (1u << k)) != 0;
    // Both fire keys are read every time: a read takes a latched press.
    const bool tab = host::KeyDown(host::vk::Tab), capsLock = host::KeyDown(host::vk::Capital);
    down[4] = tab || capsLock || (pad & host::pad::Fire) != 0;
    for (int k = 0; k < 5; ++k) {
        if (!down[k]) continue;
        if (Options.joystick == Joystick::Kempston) KempstonState |= static_cast<uint8_t>(1u << k);
        else if (Options.joystick == Joystick::Cursor) Press(CursorKeys[k].row, CursorKeys[k].bit);
        else Press(SinclairKeys[k].row, SinclairKeys[k].bit);
    }
}

}  // namespace tevra
