// A .z80 snapshot opened as the snapshot command opens it, then run (also
// after a refused file: the user can resume whatever the load left).
#include "ui/SnapshotCommands.h"
#include "files/Z80Snapshot.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile("fuzz.z80", data, size);
    const bool loaded = LoadSnapshotFile(file.string());
    fuzz::Require(loaded == testhost::Messages.empty(), "a refused file shows one message, a loaded one none");
    if (!loaded) {
        const std::string& shown = testhost::Messages.front().text;
        fuzz::Require(shown == Z80LoadMessage(Z80Load::BadFormat) ||
                          shown == Z80LoadMessage(Z80Load::UnsupportedHardware),
                      "a refused file says why");
    }
    fuzz::Require(fuzz::RomUntouched(), "a snapshot leaves the ROM as it was");
    fuzz::RunFrames();
    return 0;
}
