// tevra-fuzz-seeds <folder>: writes the fuzzers' seed corpora into
// <folder>/<kind>/, each file made by the program's own writers (or, for
// .z80, the tests' writer; for .tap, the tests' block builder; for .wav and
// .raw, the tape signal generator's samples) from a small machine state: a few valid files of
// every kind and the edge cases the unit tests try (short files, files with
// bytes to spare, refused hardware, stored pages, impossible options).
// No ROM image of any real machine goes into them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tape/TapeSignal.h"
#include "core/Z80State.h"
#include "files/Config.h"
#include "files/ScreenImage.h"
#include "files/SnaSnapshot.h"
#include "fuzz/FuzzSupport.h"
#include "tests/tape/TapeTestSupport.h"
#include "tests/support/Z80Files.h"

namespace {

using namespace tevra;
using testsupport::Bytes;

std::filesystem::path Root;

void Write(const char* kind, const char* name, const Bytes& bytes) {
    const auto folder = Root / kind;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Cut(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

// Fills the screen with a moving pattern and flashes the border, forever.
const Bytes Program = {0x21, 0x00, 0x40,  // LD HL,0x4000
                       0x7D,              // LD A,L
                       0xD3, 0xFE,        // OUT (0xFE),A
                       0x77,              // LD (HL),A
                       0x23,              // INC HL
                       0x7C,              // LD A,H
                       0xFE, 0x5B,        // CP 0x5B
                       0x20, 0xF6,        // JR NZ,LD A,L
                       0x18, 0xF1};       // JR LD HL,0x4000

// The machine with the program at 0x8000 about to run, interrupts on.
void PrepareMachine() {
    fuzz::PowerOn();
    std::copy(Program.begin(), Program.end(), Memory + 0x8000);
    for (int a = 0x4000; a < 0x5B00; ++a) Memory[a] = static_cast<uint8_t>(a * 7);
    Cpu.PC = 0x8000;
    Cpu.SP = 0xFF00;
    Cpu.IM = 1;
    Cpu.IFF = 1;
}

void Sna() {
    PrepareMachine();
    const Bytes sna = EncodeSna();
    Write("sna", "program.sna", sna);
    Write("sna", "short.sna", Cut(sna, SnaHeaderBytes + 16));
    Bytes longer = sna;
    longer.insert(longer.end(), 16, 0xA5);
    Write("sna", "bytes-to-spare.sna", longer);
}

void Z80() {
    PrepareMachine();
    // A 0, F 0x44, PC 0x8000, SP 0xFF00, I 0x3F, border 1, IY 0x5C3A,
    // interrupts on, IM 1.
    const Bytes header = {0x00, 0x44, 0, 0, 0, 0, 0x00, 0x80, 0x00, 0xFF, 0x3F, 0x00, 0x02, 0, 0,
                          0,    0,    0, 0, 0, 0, 0,    0,    0x3A, 0x5C, 0,    0,    1,    1, 1};
    const Bytes ram(Memory + 0x4000, Memory + 0x10000);
    const auto page = [&](uint8_t number, bool stored = false) {
        const std::size_t at = number == 8 ? 0 : number == 4 ? 0x4000 : 0x8000;
        return testsupport::Z80Page{number, Bytes(ram.begin() + at, ram.begin() + at + 0x4000), stored};
    };
    Write("z80", "version1.z80", testsupport::Z80Version1(header, ram));
    const Bytes version2 = testsupport::Z80Later(header, 23, 0x8000, 0, {page(8), page(4), page(5)});
    Write("z80", "version2.z80", version2);
    Write("z80", "version3.z80", testsupport::Z80Later(header, 54, 0x8000, 0, {page(5), page(8), page(4)}));
    Write("z80", "version3-long-header.z80", testsupport::Z80Later(header, 55, 0x8000, 1, {page(4), page(8), page(5)}));
    Write("z80", "unsupported-hardware.z80", testsupport::Z80Later(header, 54, 0x8000, 3, {page(8), page(4), page(5)}));
    Write("z80", "cut-short.z80", Cut(version2, version2.size() - 20));
    Write("z80", "unknown-page.z80",
          testsupport::Z80Later(header, 23, 0x8000, 0, {page(8), {9, Bytes(0x100, 0xAB)}, page(5)}));
    // One stored page, as it is: the largest of the seeds.
    Write("z80", "stored-page.z80",
          testsupport::Z80Later(header, 54, 0x8000, 0, {page(8), page(4), {5, Bytes(0x4000, 0x00), true}}));
}

void Scr() {
    PrepareMachine();
    const Bytes image = EncodeScr();
    Write("scr", "image.scr", image);
    Write("scr", "short.scr", Cut(image, 300));
    Bytes longer = image;
    longer.insert(longer.end(), 16, 0xA5);
    Write("scr", "bytes-to-spare.scr", longer);
}

void Cfg() {
    Write("cfg", "reset.cfg", [] {
        const ConfigBytes b = EncodeOptions(ResetOptions());
        return Bytes(b.begin(), b.end());
    }());
    OptionState o;
    o.highVideoSync = 1;
    o.ldirExact = 0;
    o.fullScreen = 1;
    o.windowWidth = 640;
    o.windowHeight = 480;
    o.joystick = 3;
    o.refreshRate = 5;
    o.lineTicks = 150;
    o.maxSpeed = 1;
    o.savedRefreshRate = 3;
    o.lowRamContention = 0;
    o.romLoaderTrap = 0;
    o.tapeSound = 1;
    const ConfigBytes changed = EncodeOptions(o);
    const Bytes every(changed.begin(), changed.end());
    Write("cfg", "every-field-changed.cfg", every);
    Bytes invalid(ConfigFileSize, 0x7F);  // every one-byte field out of range
    invalid[4] = 0x40, invalid[5] = 0x01, invalid[6] = 0xF0, invalid[7] = 0x00;
    invalid[13] = invalid[14] = 0;  // line ticks 0
    Write("cfg", "invalid-fields.cfg", invalid);
    Bytes badWidth = every;
    badWidth[4] = 0x41;
    Write("cfg", "impossible-width.cfg", badWidth);
    Write("cfg", "short.cfg", Cut(every, 9));
    Bytes longer = every;
    longer.insert(longer.end(), 10, 0xA5);
    Write("cfg", "bytes-to-spare.cfg", longer);
}

void Rom() {
    const auto rom = fuzz::TestRom();
    Write("rom", "halt-loop.bin", Bytes(rom.begin(), rom.end()));
    Write("rom", "short-program.bin", Program);
    Bytes longer(rom.begin(), rom.end());
    longer.insert(longer.end(), 16, 0xA5);
    Write("rom", "bytes-to-spare.bin", longer);
}

void Tap() {
    using tapetest::Block;
    using tapetest::Header;
    using tapetest::Join;
    const Bytes program = Join({Header(3, "program", static_cast<uint16_t>(Program.size())), Block(0xFF, Program)});
    Write("tap", "program.tap", program);
    Write("tap", "two-programs.tap",
          Join({Header(0, "basic", 4), Block(0xFF, {0x00, 0x0A, 0x02, 0x00}), program}));
    // A header asking for its data at 0x3FF8: the first bytes fall on the ROM.
    Bytes intoRom = Header(3, "rom", 16);
    intoRom[16] = 0xF8, intoRom[17] = 0x3F;
    Write("tap", "into-rom.tap", Join({intoRom, Block(0xFF, Bytes(16, 0xC9))}));
    // A header type the catalogue does not know, an empty data block (L 0)
    // and a data block with no header.
    Write("tap", "odd-blocks.tap",
          Join({Header(7, "seven", 2), Block(0xFF, {0x01, 0x02}), Bytes{0x00, 0x00}, Block(0x55, {0x10, 0x20, 0x30})}));
    Write("tap", "cut-short.tap", Cut(program, program.size() - 5));
    Write("tap", "length-past-end.tap", Join({Header(3, "long", 0x2000), Bytes{0x02, 0x20, 0xFF, 0x01, 0x02}}));
    Write("tap", "four-bytes.tap", Bytes{0x13, 0x00, 0x00, 0x03});
}

// Samples of the tape signal the program generates: a short pilot, the
// sync pair and `bytes` as the generator plays them, `count` samples in all
// (the signal repeats to fill them).
Bytes Signal(const Bytes& bytes, std::size_t count) {
    ResetPulseRing();
    PulseRing.pulseRemainder = 0;
    for (int i = 0; i < 40; ++i) EmitPulse(2168, true), EmitPulse(2168, false);
    EmitPulse(667, true);
    EmitPulse(735, false);
    for (uint8_t b : bytes) EmitByte(b);
    const uint32_t made = PulseRing.writeIndex - 100;
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = PulseRing.samples[100 + i % made];
    return samples;
}

void AudioFiles() {
    using tapetest::Wav;
    const Bytes signal = Signal(Program, 4000);
    Write("wav", "signal.wav", Wav(44100, signal));
    Write("wav", "signal.raw", signal);
    // Longer than the 16 KiB read-ahead block.
    Write("wav", "across-blocks.wav", Wav(22050, Signal(Program, 16500)));
    Write("wav", "rate-zero.wav", Wav(0, Cut(signal, 200)));
    Write("wav", "highest-rate.wav", Wav(0xFFFF, Cut(signal, 200)));
    Write("wav", "short-header.wav", Cut(Wav(44100, {}), 25));
    Write("wav", "empty.raw", {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tevra-fuzz-seeds <folder>\n");
        return 2;
    }
    Root = argv[1];
    Sna();
    Z80();
    Scr();
    Cfg();
    Rom();
    Tap();
    AudioFiles();
    return 0;
}
