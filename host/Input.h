// What the user puts in while the emulation runs: keys and mouse buttons as
// the running loop queries them, game controllers, and files dropped onto
// the main window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tevra::host {

// ---- keyboard and mouse ----
// Keys are named by the classic virtual-key codes (letters and digits are
// their upper-case ASCII codes). A key pressed and released between two
// queries still reads as down once, so that no keystroke is lost.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Capital = 0x14, Escape = 0x1B, Space = 0x20, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
              F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, F7 = 0x76, F8 = 0x77, F9 = 0x78,
              F11 = 0x7A, F12 = 0x7B;
}

bool KeyDown(int virtualKey);

enum class MouseButton { Left, Right };
// A close asked for while the emulation runs (the close box, or the system
// ending the program) reads as the left button down, as a click on the close
// box would be, so the running loop pauses; WaitEvent then reports the close.
bool MouseButtonDown(MouseButton button);

// Wait until the key or button is up, keeping the window alive meanwhile,
// and forget a press latched before, so that it does not act twice.
void WaitKeyUp(int virtualKey);
void WaitMouseButtonUp(MouseButton button);

// Throws away one pending mouse message and one pending keyboard message of
// the main window, as the running emulation does once per frame.
void DiscardPendingMouseMessage();
void DiscardPendingKeyboardMessage();

// ---- game controllers ----
// The directions and fire of every game controller plugged in, merged, in
// the bit order of the Kempston interface: bit 0 right, 1 left, 2 down,
// 3 up, 4 fire. Read once per frame; 0 when no controller is plugged in.
namespace pad {
constexpr uint8_t Right = 0x01, Left = 0x02, Down = 0x04, Up = 0x08, Fire = 0x10;
}
uint8_t GamepadState();

// ---- files dropped onto the window ----
// A file dropped onto the main window waits here until it is taken; a later
// drop replaces one not yet taken.
bool FileDropPending();
std::optional<std::string> TakeDroppedFile();

}  // namespace tevra::host
