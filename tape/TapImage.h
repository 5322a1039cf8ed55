// The loaded tape image: the .tap file's bytes and the block position that
// the loader trap and the tape signal share, and the block catalogue that
// the tape settings dialog lists.
//
// A .tap file is a plain run of blocks, with no file header:
//   offset 0   2 bytes   L, the number of bytes that follow, little-endian
//   offset 2   1 byte    flag: 0x00 header, anything else data (0xFF saved by the ROM)
//   offset 3   L - 2     data (a header's: type, ten-character name, ...)
//   offset L+1 1 byte    checksum, tested by the loader trap
// A file is taken only when its blocks add up to it (TapBlocksAddUp); the
// lengths of the blocks are then taken as they stand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tevra {

// The image buffer. A file's bytes go from offset 0; bytes between the
// file's size and the buffer's end keep what a longer, earlier file left.
constexpr uint32_t TapBufferBytes = 1'000'000;
// The most bytes an image counts (the buffer's last byte is stored, not counted).
constexpr uint32_t TapLargestSize = TapBufferBytes - 1;

struct TapImageState {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(TapBufferBytes);
    uint32_t size = 0;      // valid bytes, at most TapLargestSize
    uint32_t position = 0;  // offset of the next block's length field
    bool loaded = false;    // a file has been read
    std::string name;       // the file's name without its folder
};

extern TapImageState TapImage;

// A byte of the image buffer. Lengths in a file can point anywhere: an
// offset past the buffer reads 0xFF, as a byte past the end of a file does.
inline uint8_t TapByte(int64_t offset) {
    return offset >= 0 && offset < static_cast<int64_t>(TapBufferBytes) ? TapImage.bytes[static_cast<size_t>(offset)]
                                                                        : 0xFF;
}
// The little-endian 16-bit length at an offset.
inline uint32_t TapLength(int64_t offset) { return TapByte(offset) | static_cast<uint32_t>(TapByte(offset + 1)) << 8; }

// The largest .tap file read: it is read whole, so that its blocks are
// checked to its end, though the image keeps only its first TapLargestSize
// bytes.
constexpr uint32_t TapLargestFile = 256u << 20;

enum class TapRead {
    Loaded,      // the image holds the file
    CannotOpen,  // the file cannot be read, or is larger than TapLargestFile
    BadFormat,   // the file is empty, or its blocks do not add up to it
};
// Reads a .tap file into the image: loaded, named (without folder), at
// position 0, as LoadTapBytes. A file that is refused changes nothing of the
// image. Bytes beyond the buffer are dropped.
TapRead ReadTapFile(const std::string& path);
// Whether the bytes are a tape: not empty, each block's length word whole
// and the block inside the file, so that the last block ends where the file
// does.
bool TapBlocksAddUp(std::span<const uint8_t> file);
// A file's bytes into the image, as read: loaded, at position 0, the bytes
// from offset 0 (the rest of the buffer keeps what it held), the size
// counted up to TapLargestSize.
void LoadTapBytes(std::span<const uint8_t> file);

// The image as at power-on: no file, an all-zero buffer. The buffer is
// cleared where it is, as a new one costs a megabyte of fresh pages.
void PowerOnTapImage();

// The block catalogue: one entry per data block, labelled with the most
// recent header before it, "name (type, n bytes)". A data block that runs
// past the end of the image is counted but not listed.
struct TapeCatalogue {
    std::vector<std::string> entries;
    int dataBlockCount = 0;
    int selected = -1;  // the entry whose block starts at `position`; -1 none
};
TapeCatalogue ScanCatalogue();

// The offset loading starts from when catalogue entry `entry` is chosen
// (-1: none): the first block after the entry-th data block, which is the
// chosen block's header when every data block has one.
uint32_t StartPosition(int entry);

}  // namespace tevra
