// The loaded tape image: the .tap file's bytes and the block position that
// the loader trap and the tape signal share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tevra {

struct TapImageState {
    std::vector<uint8_t> bytes;  // the file from offset 0
    uint32_t size = 0;           // valid bytes, at most 999,999
    uint32_t position = 0;       // offset of the next block's length field
    bool loaded = false;         // a file has been read
    std::string name;            // the file's name without its folder
};

extern TapImageState TapImage;

}  // namespace tevra
