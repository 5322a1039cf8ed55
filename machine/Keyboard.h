// The Spectrum keyboard and joysticks from the host's key state, once per
// frame. Keys are read as they are at the moment of the scan, by their
// virtual-key codes; the matrix is rebuilt from nothing every time.
//
//   row  port    bit 0       1             2  3  4
//   0    0xFEFE  CAPS SHIFT  Z             X  C  V      (Shift = CAPS SHIFT)
//   1    0xFDFE  A           S             D  F  G
//   2    0xFBFE  Q           W             E  R  T
//   3    0xF7FE  1           2             3  4  5
//   4    0xEFFE  0           9             8  7  6
//   5    0xDFFE  P           O             I  U  Y
//   6    0xBFFE  ENTER       L             K  J  H
//   7    0x7FFE  SPACE       SYMBOL SHIFT  M  N  B      (Ctrl = SYMBOL SHIFT)
//
// Backspace is CAPS SHIFT + 0 (DELETE). The arrows with Tab or Caps Lock as
// fire, and the game controllers, drive the chosen joystick: Kempston (port 0x1F), Cursor (5 6 7 8 0)
// or Sinclair (6 7 8 9 0). The function keys F6 and F12 are read here too,
// from the table of function keys (FunctionKeys.h).
#pragma once

#include <string>

namespace tevra {

void ScanHostKeys();

}  // namespace tevra
