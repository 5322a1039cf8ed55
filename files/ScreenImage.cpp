/*
 * Copies the 6,912 bytes of display memory at 0x4000 between the machine and a .scr file: LoadScr
 * copies them in after a length check, and EncodeScr copies them out.
 */
#include "files/ScreenImage.h"

#include <algorithm>

#include "core/Z80State.h"

namespace tevra {

namespace {

constexpr uint16_t DisplayStart = 0x4000;

}  // namespace

ScrLoad LoadScr(std::span<const uint8_t> file) {
    if (file.size() < ScreenImageBytes) return ScrLoad::Short;
    std::copy_n(file.begin(), ScreenImageBytes, Memory + DisplayStart);
    return ScrLoad::Loaded;
}

std::vector<uint8_t> EncodeScr() { return {Memory + DisplayStart, Memory + DisplayStart + ScreenImageBytes}; }

}  // namespace tevra
