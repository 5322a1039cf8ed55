// A .z80 snapshot opened as the snapshot command opens it, then run (also
// after a refused file: the user resumes the machine the file left alone).
// A loaded file is exactly what the reader decoded; a refused one says why
// and changes nothing.
#include <algorithm>

#include "ui/SnapshotCommands.h"
#include "files/Z80Snapshot.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile("fuzz.z80", data, size);
    const SnapshotImage before = MachineImage();
    SnapshotImage decoded = before;
    const Z80Load result = DecodeZ80({data, std::min(size, Z80ReadLimit)}, decoded);
    const bool loaded = LoadSnapshotFile(file.string());
    fuzz::Require(loaded == (result == Z80Load::Loaded), "the command loads what the reader decodes");
    fuzz::Require(loaded == testhost::Messages.empty(), "a refused file shows one message, a loaded one none");
    if (!loaded)
        fuzz::Require(testhost::Messages.size() == 1 && testhost::Messages.front().text == Z80LoadMessage(result),
                      "a refused file says why");
    fuzz::Require(MachineImage() == (loaded ? decoded : before),
                  "a loaded file is exactly what the reader decoded, a refused one changes nothing");
    fuzz::Require(fuzz::RomUntouched(), "a snapshot leaves the ROM as it was");
    fuzz::RunFrames();
    return 0;
}
