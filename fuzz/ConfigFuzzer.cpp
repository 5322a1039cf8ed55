// TEVRA.CFG read and put into effect as start-up does, then the machine run
// under the options it gives.
#include "core/Options.h"
#include "files/Config.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile(ConfigFileName, data, size);
    fuzz::Require(ReadOptions(file), "a readable option file is read");
    // Whatever the file held, the options read are valid ones: decoding
    // what they encode to changes nothing.
    const ConfigBytes read = EncodeOptions(Options);
    fuzz::Require(EncodeOptions(DecodeOptions(read)) == read, "the options read are all valid values");
    fuzz::RunFrames();
    return 0;
}
