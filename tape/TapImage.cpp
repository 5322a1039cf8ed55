/*
 * Owns the single tape image: ReadTapFile checks a file with TapBlocksAddUp before LoadTapBytes
 * copies it in, and ScanCatalogue and StartPosition walk the blocks by their length words to map
 * between catalogue entries and TapImage.position, the offset the loader trap and the tape signal
 * read from.
 */
#include "tape/TapImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "files/SafeFile.h"

namespace tevra {

TapImageState TapImage;

namespace {

// The header's type byte to its text; other types leave the text as it was.
const char* TypeText(uint8_t type) {
    switch (type) {
    case 0: return "Program";
    case 1: return "Number array";
    case 2: return "Character array";
    case 3: return "Code";
    default: return nullptr;
    }
}

}  // namespace

TapRead ReadTapFile(const std::string& path) {
    const std::optional<std::vector<uint8_t>> file = ReadFileWhole(path, std::size_t{TapLargestFile} + 1);
    // A file that cannot be read, or is over TapLargestFile, is CannotOpen, and the image is left
    // untouched.
    if (!file || file->size() > TapLargestFile) return TapRead::CannotOpen;
    if (!TapBlocksAddUp(*file)) return TapRead::BadFormat;
    LoadTapBytes(*file);
    TapImage.name = std::filesystem::path(path).filename().string();
    return TapRead::Loaded;
}

bool TapBlocksAddUp(std::span<const uint8_t> file) {
    if (file.empty()) return false;
    std::size_t s = 0;
    while (s < file.size()) {
        if (file.size() - s < 2) return false;  // a length word cut in two by the end
        // Skips the length word and the L bytes it counts: a 21-byte file whose length word is 19
        // ends with s at 21 and adds up.
        s += 2 + (file[s] | static_cast<std::size_t>(file[s + 1]) << 8);
    }
    return s == file.size();
}

void LoadTapBytes(std::span<const uint8_t> file) {
    TapImage.loaded = true;
    TapImage.position = 0;
    if (TapImage.bytes.size() != TapBufferBytes) TapImage.bytes.resize(TapBufferBytes);
    const std::size_t kept = std::min<std::size_t>(file.size(), TapBufferBytes);
    std::copy_n(file.begin(), kept, TapImage.bytes.begin());
    // A file of TapBufferBytes or more counts as TapLargestSize, so the buffer's last byte is
    // never part of the image.
    TapImage.size = file.size() < TapBufferBytes ? static_cast<uint32_t>(file.size()) : TapLargestSize;
}

void PowerOnTapImage() {
    TapImage.bytes.assign(TapBufferBytes, 0);
    TapImage.size = 0;
    TapImage.position = 0;
    TapImage.loaded = false;
    TapImage.name.clear();
}

TapeCatalogue ScanCatalogue() {
    TapeCatalogue catalogue;
    std::string nameText, typeText;
    const int64_t size = TapImage.size;
    int selectedBlock = -1;
    for (int64_t s = 0; s + 2 < size;) {
        // A position on a header gives the index of the data block after it, because headers are
        // not counted.
        if (TapImage.position == s) selectedBlock = catalogue.dataBlockCount;
        const int32_t length = static_cast<int32_t>(TapLength(s));
        s += 2;
        if (TapByte(s) == 0) {
            if (const char* type = TypeText(TapByte(s + 1))) typeText = type;
            nameText.clear();
            for (int64_t at = s + 2; at < s + 12 && TapByte(at) != 0; ++at) nameText += static_cast<char>(TapByte(at));
            s += length;
            continue;
        }
        s += length;
        ++catalogue.dataBlockCount;
        if (s <= size) {
            char count[16];
            // The count leaves out the flag and the checksum: a block length of 258 is listed as
            // 256 bytes.
            std::snprintf(count, sizeof count, "%d", length - 2);
            catalogue.entries.push_back(nameText + " (" + typeText + ", " + count + " bytes)");
        }
    }
    // A position at a block after the last listed one selects nothing.
    if (selectedBlock >= 0 && selectedBlock < static_cast<int>(catalogue.entries.size()))
        catalogue.selected = selectedBlock;
    return catalogue;
}

uint32_t StartPosition(int entry) {
    if (entry < 0) return 0;
    int64_t p = 0;
    int passed = 0;
    do {
        // Only data blocks are counted as passed. With a 19-byte header followed by a 100-byte
        // data block, entry 1 stops at offset 123, just after that data block.
        if (passed == entry) break;
        const uint32_t length = TapLength(p);
        p += 2;
        if (TapByte(p) != 0) ++passed;
        p += length;
    } while (p < static_cast<int64_t>(TapImage.size));
    return static_cast<uint32_t>(p);
}

}  // namespace tevra
