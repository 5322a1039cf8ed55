#include "files/ScreenImage.h"

#include <algorithm>

#include "core/Z80State.h"

namespace tevra {

namespace {

constexpr uint16_t DisplayStart = 0x4000;

}  // namespace

ScrLoad LoadScr(std::span<const uint8_t> file) {
    const std::size_t got = std::min(file.size(), ScreenImageBytes);
    std::copy_n(file.begin(), got, Memory + DisplayStart);
    if (got == ScreenImageBytes) return ScrLoad::Loaded;
    // The read that met the end stored its 0xFF before the end was seen.
    Memory[DisplayStart + got] = 0xFF;
    return ScrLoad::Short;
}

std::vector<uint8_t> EncodeScr() { return {Memory + DisplayStart, Memory + DisplayStart + ScreenImageBytes}; }

}  // namespace tevra
