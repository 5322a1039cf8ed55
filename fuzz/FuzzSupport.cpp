/*
 * The made-up ROM is built on first use and kept for the whole process, so PowerOn and
 * RomUntouched use the same bytes. ScratchFile writes into one folder per process, made on the
 * first call and removed at exit.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/Z80State.h"
#include "host/test/TestHost.h"
#include "tests/support/MachineSupport.h"

namespace tevra::fuzz {
namespace {

// JR's offset 0xFD is -3, taken from byte 6 after the two-byte JR at bytes 4-5, so it lands on the
// HALT at byte 3.
std::vector<uint8_t> MakeTestRom() {
    std::vector<uint8_t> rom(TestRomBytes, 0x00);
    const uint8_t start[] = {0xED, 0x56,   // IM 1
                             0xFB,         // EI
                             0x76,         // HALT
                             0x18, 0xFD};  // JR back to the HALT
    std::copy(std::begin(start), std::end(start), rom.begin());
    // The IM 1 interrupt enters at 0x0038; EI before RET lets the next frame interrupt in.
    rom[0x38] = 0xFB;  // EI
    rom[0x39] = 0xC9;  // RET
    return rom;
}

const std::vector<uint8_t>& Rom() {
    static const std::vector<uint8_t> rom = MakeTestRom();
    return rom;
}

std::filesystem::path ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        // The process id in the name keeps parallel fuzzer processes out of each other's files.
        auto path = base / ("tevra-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        // The folder goes when the process ends, as libFuzzer's runs end
        // through exit().
        static const std::filesystem::path removeAtExit = path;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return path;
    }();
    return folder;
}

}  // namespace

std::span<const uint8_t> TestRom() { return Rom(); }

void PowerOn() {
    testsupport::PowerOn(&Rom());
    // A step past any line period the options can ask for: the throttle
    // never waits, so a run costs only the emulation.
    testhost::CounterStep = 0x10000;
}

std::filesystem::path ScratchFile(const char* name, const uint8_t* data, std::size_t size) {
    const auto path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close, so a failed final flush also aborts instead of leaving a short file for
    // the reader to open.
    if (!out) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void RunFrames() {
    // Read once per process; text that is not a number gives 0 from atoi, which runs nothing, and
    // an unset or empty variable gives FramesAfterLoad.
    static const int frames = [] {
        const char* text = std::getenv("TEVRA_FUZZ_FRAMES");
        return text && *text ? std::atoi(text) : FramesAfterLoad;
    }();
    if (frames > 0) testsupport::RunFor(frames);
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

bool RomUntouched() { return std::equal(Rom().begin(), Rom().end(), Memory); }

}  // namespace tevra::fuzz
