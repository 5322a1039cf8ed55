#include "tape/TapImage.h"

#include <algorithm>
#include <cstdio>
#include <memory>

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

bool ReadTapFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    TapImage.name = slash == std::string::npos ? path : path.substr(slash + 1);
    TapImage.size = 0;
    TapImage.position = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) return false;
    TapImage.loaded = true;
    if (TapImage.bytes.size() != TapBufferBytes) TapImage.bytes.resize(TapBufferBytes);
    uint64_t length = 0;
    uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0; length += got) {
        if (length >= TapBufferBytes) continue;
        const std::size_t keep = std::min<uint64_t>(got, TapBufferBytes - length);
        std::copy(chunk, chunk + keep, TapImage.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    }
    TapImage.size = length < TapBufferBytes ? static_cast<uint32_t>(length) : TapLargestSize;
    return true;
}

TapeCatalogue ScanCatalogue() {
    TapeCatalogue catalogue;
    std::string nameText, typeText;
    const int64_t size = TapImage.size;
    int selectedBlock = -1;
    for (int64_t s = 0; s + 2 < size;) {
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
        if (passed == entry) break;
        const uint32_t length = TapLength(p);
        p += 2;
        if (TapByte(p) != 0) ++passed;
        p += length;
    } while (p < static_cast<int64_t>(TapImage.size));
    return static_cast<uint32_t>(p);
}

}  // namespace tevra
