// Screen images (.scr): the Spectrum's display memory as a plain file of
// 6,912 bytes, 0x4000-0x5AFF in address order (6,144 bytes of pixels, then
// 768 of attributes), no header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tevra {

constexpr std::size_t ScreenImageBytes = 6912;

enum class ScrLoad {
    Loaded,  // the whole image: the window is to be repainted
    Short,   // the file ended before the image did: refused, nothing written
};

// Copies the file's first 6,912 bytes into display memory; bytes after them
// are ignored. A shorter file is not a screen image and changes nothing.
ScrLoad LoadScr(std::span<const uint8_t> file);

// Display memory as a .scr file.
std::vector<uint8_t> EncodeScr();

}  // namespace tevra
