// A .tap file read into the tape image over a tape already there: a file
// whose blocks do not add up is refused and leaves that tape as it was; one
// that is taken has its catalogue built, then the whole image taken by the
// loader trap (as the ROM's LOAD calls it) and played by the tape signal
// generator; last, a few frames run with the signal as the tape input.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tape/LoaderTrap.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "tape/TapeSignal.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Z80State.h"
#include "fuzz/FuzzSupport.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"

namespace {

using namespace tevra;

// Catalogue entries whose start position is looked up: each lookup walks
// the image from its start, so all of a long list would cost its square.
constexpr int StartPositionsChecked = 64;

// Samples of tape signal generated per input. A block's pilot tone and
// pause alone are 177,000 to 266,000 samples whatever the block holds, so
// this plays a header block whole, or about the first 850 bytes of a data block
// (about 7 seconds of tape), and keeps every input to a few milliseconds;
// the trap covers the whole image.
// The first samples are read one by one as the frame loop reads them; the
// rest of the pieces are asked for directly, as the reader would ask on
// meeting the writer.
constexpr uint32_t SignalSamplesMade = 300'000;
constexpr uint32_t SignalSamplesRead = 1'000;

constexpr uint16_t TrapPc = 0x0557, RomLoadExit = 0x053F, Stack = 0xFF00;

// The bytes the previous input left in the image buffer beyond its size:
// cleared, so that what a length reads past the end depends on this input
// only and a finding replays alike.
uint32_t DirtyBytes = 0;

// The tape in the image before each input: a header and its data block,
// part read.
const std::vector<uint8_t> Before = {
    0x13, 0x00, 0x00, 0x03, 'b', 'e', 'f', 'o', 'r', 'e', ' ', ' ', ' ', ' ', 0x02, 0x00,
    0x00, 0x80, 0x00, 0x80, 0xEF, 0x04, 0x00, 0xFF, 0x12, 0x34, 0xFF ^ 0x12 ^ 0x34};
constexpr uint32_t BeforePosition = 21;

// Whether the bytes are a tape: each block's length word whole, the last
// block ending where the file does.
bool AddsUp(const uint8_t* data, size_t size) {
    size_t s = 0;
    while (s + 2 <= size) s += 2 + (data[s] | static_cast<size_t>(data[s + 1]) << 8);
    return size > 0 && s == size;
}

// Reads the input over the tape before; false when it was refused.
bool ReadImage(const uint8_t* data, size_t size) {
    LoadTapBytes(Before);
    TapImage.position = BeforePosition;
    TapImage.name = "before.tap";
    const auto file = fuzz::ScratchFile("fuzz.tap", data, size);
    const TapRead read = ReadTapFile(file.string());
    if (!AddsUp(data, size)) {
        fuzz::Require(read == TapRead::BadFormat, "a file whose blocks do not add up is refused as not a tape");
        fuzz::Require(TapImage.loaded && TapImage.size == Before.size() && TapImage.position == BeforePosition &&
                          TapImage.name == "before.tap" &&
                          std::equal(Before.begin(), Before.end(), TapImage.bytes.begin()),
                      "a refused file leaves the tape before as it was");
        return false;
    }
    fuzz::Require(read == TapRead::Loaded, "a readable .tap file whose blocks add up always opens");
    const uint32_t expected = static_cast<uint32_t>(std::min<size_t>(size, TapLargestSize));
    fuzz::Require(TapImage.loaded && TapImage.size == expected && TapImage.position == 0,
                  "an opened image is loaded, counts the file's bytes and starts at 0");
    fuzz::Require(std::equal(data, data + expected, TapImage.bytes.begin()), "the image holds the file's bytes");
    // Bytes beyond the size, from the tape before or an earlier input: cleared,
    // so that a finding replays alike.
    const uint32_t dirty = std::max<uint32_t>(DirtyBytes, static_cast<uint32_t>(Before.size()));
    std::fill(TapImage.bytes.begin() + expected, TapImage.bytes.begin() + std::max(expected, dirty), 0);
    DirtyBytes = static_cast<uint32_t>(std::min<size_t>(size, TapBufferBytes));
    return true;
}

void CheckCatalogue() {
    const TapeCatalogue catalogue = ScanCatalogue();
    const int listed = static_cast<int>(catalogue.entries.size());
    fuzz::Require(listed <= catalogue.dataBlockCount, "the catalogue lists no more blocks than it counts");
    // At position 0 the first block is the one selected, when anything is listed.
    fuzz::Require(catalogue.selected == (listed > 0 ? 0 : -1), "position 0 selects the first entry");
    fuzz::Require(StartPosition(-1) == 0 && StartPosition(0) == 0, "no entry or the first starts at 0");
    uint32_t before = 0;
    for (int entry = 1; entry < std::min(listed, StartPositionsChecked); ++entry) {
        const uint32_t start = StartPosition(entry);
        fuzz::Require(start > before, "later entries start further on");
        before = start;
    }
}

// One call of the ROM's byte loader at 0x0556, trapped: A the flag wanted,
// IX the destination, DE the count.
void TrappedCall(uint8_t flag, uint16_t destination, uint16_t count) {
    Cpu.PC = TrapPc;
    Cpu.SP = Stack;
    Cpu.A = flag;
    Cpu.IX = destination;
    Cpu.DE = count;
    Cpu.FlagWord = static_cast<uint16_t>(Cpu.FlagWord & ~1u);
    const uint32_t position = TapImage.position;
    // The block as the image holds it: its length, its first byte after the
    // flag, and how many bytes after the flag the image holds.
    const uint32_t length = TapLength(position);
    const int64_t first = int64_t{position} + 3;
    const int64_t held = std::max<int64_t>(0, std::min<int64_t>(int64_t{position} + 2 + length, TapImage.size) - first);
    fuzz::Require(TrappedLoad(), "the trap serves a loaded image");
    fuzz::Require(Cpu.PC == RomLoadExit && Cpu.SP == Stack && Cpu.A == flag,
                  "the trap returns through the ROM's exit with A as it was");
    const bool carry = Cpu.FlagWord & 1;
    const uint16_t stored = static_cast<uint16_t>(count - Cpu.DE);
    fuzz::Require(Cpu.IX == static_cast<uint16_t>(destination + stored), "IX moves on by the bytes taken");
    const bool skipped = Cpu.DE == count;
    fuzz::Require(!carry || Cpu.DE == 0 || skipped, "a load that succeeds takes the whole count or skips the block");
    // A load that fails has stored bytes of the block only, as the image holds them.
    if (!carry && stored != 0) {
        fuzz::Require(stored <= held, "a failing load stores only what the block holds");
        for (uint16_t i = 0; i < stored; ++i) {
            const uint16_t at = static_cast<uint16_t>(destination + i);
            if (at >= 0x4000) fuzz::Require(Memory[at] == TapByte(first + i), "a stored byte is the block's");
        }
    }
    fuzz::Require(TapImage.position == 0 || TapImage.position > position, "the trap moves on or starts again");
    fuzz::Require(fuzz::RomUntouched(), "the trap never writes into the ROM");
}

// LOAD "" as the ROM does it: a 17-byte header to a buffer, then the data
// block it describes (length at 11, start at 13) to where it says, until
// the image starts again. Every call moves at least two bytes on, so half
// the image's size bounds the calls.
void RunTrap() {
    Options.romLoaderTrap = 1;
    constexpr uint16_t HeaderBuffer = 0x5CE0;
    const uint32_t limit = TapImage.size / 2 + 2;
    uint32_t calls = 0;
    do {
        TrappedCall(0x00, HeaderBuffer, 17);
        const uint16_t length = static_cast<uint16_t>(Memory[HeaderBuffer + 11] | Memory[HeaderBuffer + 12] << 8);
        const uint16_t start = static_cast<uint16_t>(Memory[HeaderBuffer + 13] | Memory[HeaderBuffer + 14] << 8);
        if (TapImage.position != 0) TrappedCall(0xFF, start, length), ++calls;
        fuzz::Require(++calls <= limit, "the trap reaches the image's end");
    } while (TapImage.position != 0);
}

void CheckSignalState() {
    fuzz::Require(PulseRing.readIndex < PulseRingSamples && PulseRing.writeIndex < PulseRingSamples,
                  "the ring's indexes stay in the ring");
    fuzz::Require(PulseRing.blockBytesLeft >= 0 && PulseRing.blockBytesLeft <= 0xFFFF,
                  "a block has at most 65,535 bytes left");
    fuzz::Require(TapImage.position <= TapImage.size + 1, "the signal plays no block from past the image");
}

// The image played from its start until the signal stops at its end or the
// bound.
void RunSignal() {
    ResetPulseRing();
    PulseRing.pulseRemainder = 0;
    TapImage.position = 0;
    SelectTapeSource(TapeSource::TapeSignal);
    const auto playing = [] { return TapeInputSource == TapeSource::TapeSignal; };
    for (uint32_t n = 0; n < SignalSamplesRead && playing(); ++n) {
        const uint8_t sample = NextSignalSample();
        fuzz::Require(sample == 0 || sample == 255, "the signal is only high or low");
        CheckSignalState();
    }
    uint32_t made = PulseRing.writeIndex;
    while (made < SignalSamplesMade && playing()) {
        const uint32_t before = PulseRing.writeIndex;
        GenerateNextPiece();
        CheckSignalState();
        // No piece is as long as the ring, so the distance is the piece's.
        made += (PulseRing.writeIndex + PulseRingSamples - before) % PulseRingSamples;
    }
    if (!playing()) fuzz::Require(TapImage.position == 0, "the end of the signal rewinds the image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PowerOn();
    LoaderTrapHook = &TrappedLoad;
    if (!ReadImage(data, size)) return 0;
    CheckCatalogue();
    RunTrap();
    RunSignal();
    fuzz::Require(testhost::Messages.empty(), "the tape shows no message");
    // The frames run with the signal from the start, as after opening the
    // file with a ROM the trap does not serve.
    ResetPulseRing();
    TapImage.position = 0;
    SelectTapeSource(TapeSource::TapeSignal);
    fuzz::RunFrames();
    return 0;
}
