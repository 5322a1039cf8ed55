// rom.bin loaded as start-up loads it, then run from the reset address.
#include <algorithm>

#include "core/Z80State.h"
#include "files/Config.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile(RomFileName, data, size);
    fuzz::Require(LoadRom(file), "a readable ROM file loads");
    // Only the first TestRomBytes bytes of a longer file are expected in memory; a shorter file
    // counts in full.
    const std::size_t copied = std::min(size, fuzz::TestRomBytes);
    fuzz::Require(std::equal(data, data + copied, Memory), "the ROM area holds the file's bytes");
    // The made-up ROM holds no 0xFF byte, so 0xFF past the copied part can only have been written
    // by the load.
    fuzz::Require(std::all_of(Memory + copied, Memory + fuzz::TestRomBytes, [](uint8_t b) { return b == 0xFF; }),
                  "a short file leaves 0xFF in the rest");
    fuzz::Require(std::all_of(Memory + fuzz::TestRomBytes, Memory + 0x10000, [](uint8_t b) { return b == 0; }),
                  "RAM is not written");
    fuzz::RunFrames();
    return 0;
}
