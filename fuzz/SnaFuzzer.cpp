// A .sna snapshot opened as the snapshot command opens it, then run.
#include "ui/SnapshotCommands.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile("fuzz.sna", data, size);
    const bool loaded = LoadSnapshotFile(file.string());
    fuzz::Require(loaded, "a readable .sna file always loads");
    fuzz::Require(testhost::Messages.empty(), "a loaded file shows no message");
    fuzz::Require(fuzz::RomUntouched(), "a snapshot leaves the ROM as it was");
    fuzz::RunFrames();
    return 0;
}
