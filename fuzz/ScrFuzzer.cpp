// A .scr screen image opened as "Apri immagine..." opens it, then shown for
// a few frames.
#include <algorithm>

#include "core/Z80State.h"
#include "files/ScreenImage.h"
#include "ui/ScreenImageCommands.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile("fuzz.scr", data, size);
    const bool whole = LoadScreenImageFile(file);
    fuzz::Require(whole == (size >= ScreenImageBytes), "a whole image is loaded, a short one refused");
    fuzz::Require(whole == testhost::Messages.empty(), "a short image is reported");
    const std::size_t copied = std::min(size, ScreenImageBytes);
    fuzz::Require(std::equal(data, data + copied, Memory + 0x4000), "display memory holds the image's bytes");
    fuzz::Require(std::all_of(Memory + 0x4000 + ScreenImageBytes, Memory + 0x10000, [](uint8_t b) { return b == 0; }),
                  "nothing past display memory is written");
    fuzz::Require(fuzz::RomUntouched(), "an image leaves the ROM as it was");
    fuzz::RunFrames();
    return 0;
}
