// A .scr screen image opened as "Apri immagine..." opens it, then shown for
// a few frames: a whole image fills display memory and nothing else, a
// shorter file is refused and changes nothing.
#include <algorithm>
#include <vector>

#include "core/Z80State.h"
#include "files/ScreenImage.h"
#include "ui/ScreenImageCommands.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile("fuzz.scr", data, size);
    std::vector<uint8_t> expected(Memory, Memory + 0x10000);
    const bool whole = size >= ScreenImageBytes;
    if (whole) std::copy_n(data, ScreenImageBytes, expected.begin() + 0x4000);
    fuzz::Require(LoadScreenImageFile(file) == whole, "a whole image is loaded, a short one refused");
    fuzz::Require(whole == testhost::Messages.empty(), "a short image is reported");
    fuzz::Require(std::equal(expected.begin(), expected.end(), Memory),
                  "display memory holds a whole image's bytes, and nothing else is written");
    fuzz::RunFrames();
    return 0;
}
