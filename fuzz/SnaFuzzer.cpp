// A .sna snapshot opened as the snapshot command opens it, then run: a file
// of 49,179 bytes or more loads exactly as the reader decodes it; a shorter
// one is refused with the format message and leaves the machine as it was.
#include <algorithm>

#include "ui/SnapshotCommands.h"
#include "files/SnaSnapshot.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tevra;
    fuzz::PowerOn();
    const auto file = fuzz::ScratchFile("fuzz.sna", data, size);
    const SnapshotImage before = MachineImage();
    SnapshotImage decoded = before;
    const bool decodes = DecodeSna({data, std::min(size, SnaBytes)}, decoded);
    const bool loaded = LoadSnapshotFile(file.string());
    fuzz::Require(loaded == (size >= SnaBytes), "a file as long as a snapshot loads, a shorter one is refused");
    fuzz::Require(loaded == decodes, "the command loads what the reader decodes");
    fuzz::Require(MachineImage() == (loaded ? decoded : before),
                  "a loaded file is exactly what the reader decoded, a refused one changes nothing");
    fuzz::Require(loaded ? testhost::Messages.empty()
                         : testhost::Messages.size() == 1 &&
                               testhost::Messages.front().text == Z80LoadMessage(Z80Load::BadFormat),
                  "a loaded file shows no message, a refused one the format message");
    fuzz::Require(fuzz::RomUntouched(), "a snapshot leaves the ROM as it was");
    fuzz::RunFrames();
    return 0;
}
