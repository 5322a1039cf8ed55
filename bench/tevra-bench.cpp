// tevra-bench: fixed workloads run on the emulation libraries and timed on
// the host. Each prints its figures as "name: value" lines; the common five
// come last, in this order:
//
//   tstates          T-states emulated
//   seconds          wall time of the emulation alone (steady clock)
//   mtstates_per_s   millions of T-states per wall second
//   realtime_ratio   emulated seconds (3,500,000 T-states each) per wall second
//   ram_checksum     CRC-32 of 0x4000-0xFFFF, lower-case hex
//
// A workload is one row of the command table at the bottom: the words that
// select it, an argument synopsis, and the function that prepares the
// machine, runs and reports. Missing reference material skips a workload
// with a message on stderr and status 0; arguments the table does not know
// print the usage and give status 2.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Interrupts.h"
#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Options.h"
#include "core/Ports.h"
#include "core/Z80State.h"
#include "audio/SoundOutput.h"
#include "tape/TapImage.h"
#include "tape/TapeInput.h"
#include "tape/TapeSignal.h"
#include "host/test/TestHost.h"
#include "machine/FrameLoop.h"
#include "machine/MachineState.h"

namespace {

using namespace tevra;

using Arguments = std::span<const std::string_view>;

constexpr int ExitSkipped = 0;
constexpr int ExitUsage = 2;

// A benchmark frame: 312 lines of 224 T-states.
constexpr uint32_t BenchFrameTStates = 69888;
constexpr double ClockHz = 3'500'000.0;

constexpr std::size_t RomSize = 0x4000;

// ---- Reference material ------------------------------------------------------

std::string SharedPath(std::string_view relative) {
    return std::string(TEVRA_SHARED_DIR) + "/" + std::string(relative);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

int Skip(const std::string& why) {
    std::fprintf(stderr, "skipped: %s\n", why.c_str());
    return ExitSkipped;
}

// The 48K ROM: $TEVRA_TEST_ROM when set, else the shared copy. An empty
// result comes with the reason in `why`.
std::optional<std::vector<uint8_t>> LoadRom(std::string& why) {
    const char* fromEnvironment = std::getenv("TEVRA_TEST_ROM");
    const std::string path =
        fromEnvironment && *fromEnvironment ? std::string(fromEnvironment) : SharedPath("roms/48.rom");
    auto rom = ReadFile(path);
    if (!rom) {
        why = "no 48K ROM at " + path + " (TEVRA_TEST_ROM names another)";
        return std::nullopt;
    }
    if (rom->size() != RomSize) {
        why = path + " holds " + std::to_string(rom->size()) + " bytes, not a 16,384-byte 48K ROM";
        return std::nullopt;
    }
    return rom;
}

// ---- Machine ------------------------------------------------------------------

// Every workload starts from here: RAM zeroed, the ROM in place, and the
// machine at power-on with the built-in settings: options at their defaults
// (LDIR one step per execution), no key down, the loop's clocks at the start
// of a frame and the processor reset.
void PrepareMachine(std::span<const uint8_t> rom) {
    std::fill(std::begin(Memory), std::end(Memory), uint8_t{0});
    std::copy(rom.begin(), rom.end(), std::begin(Memory));
    PowerOnWithBuiltInSettings();
}

enum class FrameInterrupt { Ignored, Accepted };

struct RunFigures {
    uint32_t frames = 0;
    uint64_t instructions = 0;
    uint64_t tstates = 0;
    double seconds = 0;
};

// Runs whole instructions, frame by frame, exactly as the frame loop steps
// them; each frame ends once its budget is reached and the excess carries
// into the next. With Accepted, a frame end with IFF set leaves HALT and
// takes the interrupt, whose cost goes on the clock. FrameClock is the
// loop's own global, so HALT sees the time left as it does in the program.
RunFigures RunFrames(uint32_t frames, FrameInterrupt interrupt) {
    RunFigures figures;
    figures.frames = frames;
    uint64_t instructions = 0;

    const auto start = std::chrono::steady_clock::now();
    for (uint32_t frame = 0; frame < frames; ++frame) {
        while (FrameClock < BenchFrameTStates) {
            StepInstruction();
            ++Cpu.RCounter;
            FrameClock += Cpu.InstrTStates;
            ++instructions;
        }
        FrameClock -= BenchFrameTStates;
        if (interrupt == FrameInterrupt::Accepted && Cpu.IFF != 0) {
            LeaveHalt();
            FrameClock += AcceptInterrupt();
        }
    }
    const auto stop = std::chrono::steady_clock::now();

    figures.instructions = instructions;
    figures.tstates = uint64_t{frames} * BenchFrameTStates + FrameClock;
    figures.seconds = std::chrono::duration<double>(stop - start).count();
    return figures;
}

// ---- Figures --------------------------------------------------------------------

// CRC-32 with the reflected IEEE polynomial, as zlib computes it.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) c = CrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

static_assert(CrcTable[1] == 0x77073096u && CrcTable[255] == 0x2D02EF8Du);

uint32_t RamChecksum() { return Crc32(std::span<const uint8_t>(Memory + RomEnd, sizeof Memory - RomEnd)); }

void PrintCount(const char* name, uint64_t value) {
    std::printf("%s: %llu\n", name, static_cast<unsigned long long>(value));
}

// The workload's own lines first, then the common ones.
void Report(std::string_view workload, const RunFigures& figures) {
    const double seconds = std::max(figures.seconds, 1e-9);
    std::printf("workload: %.*s\n", static_cast<int>(workload.size()), workload.data());
    PrintCount("frames", figures.frames);
    PrintCount("instructions", figures.instructions);
    PrintCount("tstates", figures.tstates);
    std::printf("seconds: %.6f\n", figures.seconds);
    std::printf("mtstates_per_s: %.2f\n", static_cast<double>(figures.tstates) / seconds / 1e6);
    std::printf("realtime_ratio: %.2f\n", static_cast<double>(figures.tstates) / ClockHz / seconds);
    std::printf("ram_checksum: %08x\n", RamChecksum());
}

// ---- Arguments -------------------------------------------------------------------

// An optional frame count, a positive integer; nothing means the default.
std::optional<uint32_t> FrameCount(Arguments arguments, uint32_t standard) {
    if (arguments.empty()) return standard;
    if (arguments.size() > 1) return std::nullopt;
    const std::string_view text = arguments[0];
    uint32_t frames = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
    if (error != std::errc{} || end != text.data() + text.size() || frames == 0) return std::nullopt;
    return frames;
}

// ---- Workloads --------------------------------------------------------------------

// The instruction mix at 0x8000 with interrupts off; it loops forever and
// keeps a 32-bit pass counter at 0x8003.
int CoreCpuMix(Arguments arguments) {
    const auto frames = FrameCount(arguments, 3000);
    if (!frames) return ExitUsage;

    std::string why;
    const auto rom = LoadRom(why);
    if (!rom) return Skip(why);
    const std::string programPath = SharedPath("bench/cpu-mix.bin");
    const auto program = ReadFile(programPath);
    if (!program || program->empty()) return Skip("no workload program at " + programPath);
    if (program->size() > sizeof Memory - 0x8000)
        return Skip(programPath + " does not fit between 0x8000 and 0xFFFF");

    PrepareMachine(*rom);
    std::copy(program->begin(), program->end(), Memory + 0x8000);
    Cpu.PC = 0x8000;
    Cpu.SP = 0xFF00;
    Cpu.IFF = 0;

    const RunFigures figures = RunFrames(*frames, FrameInterrupt::Ignored);
    PrintCount("passes", static_cast<uint32_t>(Memory[0x8003] | Memory[0x8004] << 8 | Memory[0x8005] << 16 |
                                               static_cast<uint32_t>(Memory[0x8006]) << 24));
    Report("cpu-mix", figures);
    return 0;
}

// The ROM from reset: its RAM test and initialisation take the first 80-odd
// frames, the idle editor the rest.
int CoreRomBoot(Arguments arguments) {
    const auto frames = FrameCount(arguments, 500);
    if (!frames) return ExitUsage;

    std::string why;
    const auto rom = LoadRom(why);
    if (!rom) return Skip(why);

    PrepareMachine(*rom);
    const RunFigures figures = RunFrames(*frames, FrameInterrupt::Accepted);
    Report("rom-boot", figures);
    return 0;
}

// ---- The whole machine ----------------------------------------------------------

// The machine as start-up leaves it, with the scriptable host: the frame
// loop runs from a ROM boot until the frame count is reached.
void PrepareLoop(std::span<const uint8_t> rom, int highVideoSync) {
    testhost::Reset();
    PrepareMachine(rom);
    Options.highVideoSync = highVideoSync;
    OpenSoundOutput();
}

// Runs the real frame loop for `frames` frames and returns the wall time.
double RunLoopFrames(uint32_t frames) {
    uint32_t seen = 0;
    testhost::OnFrame = [&] {
        if (++seen == frames) testhost::PressMouse(host::MouseButton::Left);
    };
    const auto start = std::chrono::steady_clock::now();
    RunEmulation();
    const auto stop = std::chrono::steady_clock::now();
    testhost::OnFrame = nullptr;
    return std::chrono::duration<double>(stop - start).count();
}

// Frames of the loop at maximum speed (F9: no throttle, one frame in 100
// drawn), in the loop's own frame length.
int MachineRun(Arguments arguments, int highVideoSync, const char* workload) {
    const auto frames = FrameCount(arguments, 3000);
    if (!frames) return ExitUsage;
    std::string why;
    const auto rom = LoadRom(why);
    if (!rom) return Skip(why);

    PrepareLoop(*rom, highVideoSync);
    ToggleMaxSpeed();
    const double seconds = RunLoopFrames(*frames);
    const double frameTStates = highVideoSync ? 69888.0 : FRAME_TSTATES;
    const double emulated = *frames * frameTStates / ClockHz;
    std::printf("workload: %s\n", workload);
    PrintCount("frames", *frames);
    std::printf("seconds: %.6f\n", seconds);
    std::printf("realtime_ratio: %.2f\n", emulated / std::max(seconds, 1e-9));
    return 0;
}

int MachineFrame(Arguments arguments) { return MachineRun(arguments, 0, "machine frame"); }
int MachineLine(Arguments arguments) { return MachineRun(arguments, 1, "machine line"); }

// The loop at 100 % speed against the real clock: how many throttle
// periods a second it keeps, and how much processor time it takes per
// emulated second (the waiting is slept, so this is the emulation's own).
int ThrottleRun(Arguments arguments, int highVideoSync, const char* workload) {
    const auto frames = FrameCount(arguments, 500);
    if (!frames) return ExitUsage;
    std::string why;
    const auto rom = LoadRom(why);
    if (!rom) return Skip(why);

    PrepareLoop(*rom, highVideoSync);
    testhost::RealCounter = true;
    const std::clock_t cpuStart = std::clock();
    const double seconds = RunLoopFrames(*frames);
    const double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // Line-timed: one throttle period per line, 312 a frame. Frame-timed:
    // one per 225 T-states of instruction time.
    const double tstates = static_cast<double>(*frames) * (highVideoSync ? BenchFrameTStates : FRAME_TSTATES);
    const double periods = highVideoSync ? *frames * 312.0 : tstates / 225.0;
    const double emulated = tstates / ClockHz;
    std::printf("workload: %s\n", workload);
    PrintCount("frames", *frames);
    std::printf("seconds: %.6f\n", seconds);
    std::printf("periods_per_s: %.1f\n", periods / std::max(seconds, 1e-9));
    std::printf("cpu_seconds_per_emulated_second: %.4f\n", cpuSeconds / emulated);
    std::printf("sleeps_per_s: %.1f\n", static_cast<double>(testhost::Sleeps) / std::max(seconds, 1e-9));
    return 0;
}

int ThrottleFrame(Arguments arguments) { return ThrottleRun(arguments, 0, "throttle frame"); }
int ThrottleLine(Arguments arguments) { return ThrottleRun(arguments, 1, "throttle line"); }

int ThrottleBoth(Arguments arguments) {
    const int status = ThrottleFrame(arguments);
    if (status != 0) return status;
    std::printf("\n");
    return ThrottleLine(arguments);
}

// A BASIC program of `lines` REM lines, 200 characters each, as a tape:
// its header (no autostart) and its data block.
std::vector<uint8_t> RemProgramTape(int lines, std::vector<uint8_t>& program) {
    program.clear();
    for (int line = 1; line <= lines; ++line) {
        const uint16_t length = 1 + 200 + 1;  // REM, text, ENTER
        program.insert(program.end(), {static_cast<uint8_t>(line >> 8), static_cast<uint8_t>(line),
                                       static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0xEA});
        for (int i = 0; i < 200; ++i) program.push_back(static_cast<uint8_t>('A' + (line + i) % 26));
        program.push_back(0x0D);
    }
    const auto block = [](uint8_t flag, const std::vector<uint8_t>& data) {
        const size_t length = data.size() + 2;
        std::vector<uint8_t> b = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), flag};
        uint8_t sum = flag;
        for (const uint8_t d : data) sum ^= d;
        b.insert(b.end(), data.begin(), data.end());
        b.push_back(sum);
        return b;
    };
    const uint16_t size = static_cast<uint16_t>(program.size());
    std::vector<uint8_t> header = {0, 'b', 'e', 'n', 'c', 'h', ' ', ' ', ' ', ' ', ' '};
    header.insert(header.end(), {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), 0x00, 0x80,
                                 static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)});
    std::vector<uint8_t> tape = block(0x00, header);
    const std::vector<uint8_t> data = block(0xFF, program);
    tape.insert(tape.end(), data.begin(), data.end());
    return tape;
}

// A whole tape read by the ROM's own loader through the tape signal, at
// maximum speed: LOAD "" is typed while the header's pilot plays, and the
// run ends when the signal has played to the end of the tape.
int TapeSignalLoad(Arguments arguments) {
    const auto frames = FrameCount(arguments, 40);
    if (!frames) return ExitUsage;
    const int lines = static_cast<int>(*frames);
    std::string why;
    const auto rom = LoadRom(why);
    if (!rom) return Skip(why);

    PrepareLoop(*rom, 0);
    ToggleMaxSpeed();
    RunLoopFrames(150);  // the ROM's start-up
    testhost::ReleaseMouse(host::MouseButton::Left);

    std::vector<uint8_t> program;
    const std::vector<uint8_t> tape = RemProgramTape(lines, program);
    LoadTapBytes(tape);
    Options.romLoaderTrap = 0;
    ResetPulseRing();
    SelectTapeSource(TapeSource::TapeSignal);

    // LOAD "": J, then SYMBOL SHIFT (Ctrl) with P twice, then ENTER; each
    // key held 4 frames and released for 4.
    const std::vector<std::vector<int>> keys = {{'J'}, {0x11, 'P'}, {0x11, 'P'}, {0x0D}};
    uint32_t frame = 0;
    testhost::OnFrame = [&] {
        const uint32_t stroke = frame / 8, phase = frame % 8;
        if (stroke < keys.size()) {
            for (const int key : keys[stroke]) {
                if (phase == 0) testhost::PressKey(key);
                if (phase == 4) testhost::ReleaseKey(key);
            }
        }
        ++frame;
        if (TapeInputSource != TapeSource::TapeSignal) testhost::PressMouse(host::MouseButton::Left);
    };
    const auto start = std::chrono::steady_clock::now();
    RunEmulation();
    const auto stop = std::chrono::steady_clock::now();
    testhost::OnFrame = nullptr;
    const double seconds = std::chrono::duration<double>(stop - start).count();
    const double tapeSeconds = frame * static_cast<double>(FRAME_TSTATES) / ClockHz;

    const uint16_t prog = static_cast<uint16_t>(Memory[23635] | Memory[23636] << 8);
    const bool loaded = prog + program.size() <= sizeof Memory &&
                        std::equal(program.begin(), program.end(), Memory + prog);
    std::printf("workload: tape signal\n");
    PrintCount("tape_bytes", tape.size());
    std::printf("loaded: %s\n", loaded ? "yes" : "no");
    std::printf("tape_seconds: %.2f\n", tapeSeconds);
    std::printf("seconds: %.6f\n", seconds);
    std::printf("tape_signal_host_seconds_per_tape_minute: %.4f\n", seconds / (tapeSeconds / 60.0));
    return loaded ? 0 : 1;
}

// ---- Command table ------------------------------------------------------------------

struct Command {
    std::string_view words;     // what selects it, space-separated
    std::string_view synopsis;  // the arguments that may follow
    std::string_view summary;
    int (*run)(Arguments arguments);
};

constexpr std::array Commands{
    Command{"core cpu-mix", "[frames]", "instruction mix at 0x8000, no interrupts; 3000 frames", &CoreCpuMix},
    Command{"core rom-boot", "[frames]", "48K ROM from reset, frame interrupts; 500 frames", &CoreRomBoot},
    Command{"machine frame", "[frames]", "frame loop, frame-timed, maximum speed, from a ROM boot; 3000 frames",
            &MachineFrame},
    Command{"machine line", "[frames]", "frame loop, line-timed, maximum speed, from a ROM boot; 3000 frames",
            &MachineLine},
    Command{"throttle frame", "[frames]", "frame loop, frame-timed, at 100 % speed against the real clock; 500 frames",
            &ThrottleFrame},
    Command{"throttle line", "[frames]", "frame loop, line-timed, at 100 % speed against the real clock; 500 frames",
            &ThrottleLine},
    Command{"throttle", "[frames]", "throttle frame, then throttle line", &ThrottleBoth},
    Command{"tape signal", "[lines]",
            "a BASIC program of REM lines (200 characters each) loaded by the ROM through the tape signal at "
            "maximum speed; 40 lines",
            &TapeSignalLoad},
};

int Usage(const char* program) {
    std::fprintf(stderr, "usage:\n");
    for (const Command& command : Commands)
        std::fprintf(stderr, "  %s %.*s %.*s\n      %.*s\n", program, static_cast<int>(command.words.size()),
                     command.words.data(), static_cast<int>(command.synopsis.size()), command.synopsis.data(),
                     static_cast<int>(command.summary.size()), command.summary.data());
    std::fprintf(stderr, "A frame is %u T-states. The ROM is $TEVRA_TEST_ROM, or %s.\n",
                 static_cast<unsigned>(BenchFrameTStates), SharedPath("roms/48.rom").c_str());
    return ExitUsage;
}

// How many leading arguments spell the command's words; 0 if they do not.
std::size_t MatchWords(std::string_view words, Arguments arguments) {
    std::size_t used = 0;
    while (!words.empty()) {
        const std::size_t space = words.find(' ');
        const std::string_view word = words.substr(0, space);
        if (used == arguments.size() || arguments[used] != word) return 0;
        ++used;
        words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
    }
    return used;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const char* program = argc > 0 ? argv[0] : "tevra-bench";
    for (const Command& command : Commands) {
        const std::size_t used = MatchWords(command.words, arguments);
        if (used == 0) continue;
        const int status = command.run(Arguments(arguments).subspan(used));
        return status == ExitUsage ? Usage(program) : status;
    }
    return Usage(program);
}
