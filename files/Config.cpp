#include "files/Config.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "core/LoopClocks.h"
#include "core/OpTables.h"
#include "core/Z80State.h"
#include "host/Dialogs.h"

namespace tevra {

namespace {

constexpr std::size_t RomSize = RomEnd;

// Where the field bytes sit in the file.
namespace at {
constexpr std::size_t HighVideoSync = 0, LdirExact = 1, Issue2 = 2, FullScreen = 3, WindowWidth = 4,
                      WindowHeight = 6, Joystick = 8, BeeperEnabled = 9, AudioMode = 10, RefreshRate = 11,
                      TvEmulation = 12, LineTicks = 13, MaxSpeed = 15, SavedRefreshRate = 16,
                      SavedAudioModeSpeed = 17, SavedAudioModeMax = 18, LowRamContention = 19,
                      RomLoaderTrap = 20, TapeSound = 21;
}

constexpr uint16_t DefaultLineTicks = 75;

// The file checked by OpenConfigForWriting, until the close has saved it.
std::optional<std::filesystem::path> SaveTarget;
// Whether that check found the file writable.
bool SaveAllowed = false;

bool IsFile(const std::filesystem::path& file) {
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& file) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    return temporary;
}

// The byte if it lies in lowest..highest, otherwise the fallback.
int Checked(uint8_t byte, int lowest, int highest, int fallback) {
    return byte >= lowest && byte <= highest ? byte : fallback;
}

uint16_t Word(const ConfigBytes& bytes, std::size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

void PutWord(ConfigBytes& bytes, std::size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Writes Options through a temporary file beside `target`; false when the
// file could not be replaced, which keeps the old one.
bool SaveOptionsTo(const std::filesystem::path& target) {
    const ConfigBytes bytes = EncodeOptions(Options);
    const std::filesystem::path temporary = TemporaryPathFor(target);
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;  // nothing was created
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        out.close();
        written = !out.fail();
    }
    std::error_code error;
    if (written) std::filesystem::rename(temporary, target, error);
    if (written && !error) return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace

FilePlaces FilesInUse;
std::filesystem::path PackageRom = PackageRomPath;

FilePlaces ChooseFilePlaces(const std::filesystem::path& workingFolder, const std::filesystem::path& programFolder,
                            const std::filesystem::path& packageRom) {
    FilePlaces places;
    places.romFound = true;
    if (IsFile(workingFolder / RomFileName)) {
        places.rom = workingFolder / RomFileName;
        places.config = workingFolder / ConfigFileName;
    } else if (!programFolder.empty() && IsFile(programFolder / RomFileName)) {
        places.rom = programFolder / RomFileName;
        places.config = programFolder / ConfigFileName;
    } else if (IsFile(packageRom)) {
        // The package's folder is not ours to write in.
        places.rom = packageRom;
        places.config = workingFolder / ConfigFileName;
    } else {
        places.romFound = false;
        places.rom = workingFolder / RomFileName;
        places.config = workingFolder / ConfigFileName;
    }
    return places;
}

FilePlaces FindFilePlaces() {
    std::error_code error;
    std::filesystem::path working = std::filesystem::current_path(error);
    if (error) working = ".";
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return ChooseFilePlaces(working, error ? std::filesystem::path() : program.parent_path(), PackageRom);
}

OptionState ResetOptions() {
    OptionState reset;
    reset.refreshRate = 2;
    reset.savedRefreshRate = 2;
    return reset;
}

bool LoadRom(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        host::MessageBox("Non riesco a caricare la ROM");
        return false;
    }
    // A byte read past the end of the file counts as 0xFF.
    std::fill(Memory, Memory + RomSize, uint8_t{0xFF});
    in.read(reinterpret_cast<char*>(Memory), static_cast<std::streamsize>(RomSize));
    return true;
}

ConfigBytes EncodeOptions(const OptionState& options) {
    ConfigBytes bytes{};
    const auto low = [](int value) { return static_cast<uint8_t>(value); };
    bytes[at::HighVideoSync] = low(options.highVideoSync);
    bytes[at::LdirExact] = low(options.ldirExact);
    bytes[at::Issue2] = low(options.issue2);
    bytes[at::FullScreen] = low(options.fullScreen);
    PutWord(bytes, at::WindowWidth, options.windowWidth);
    PutWord(bytes, at::WindowHeight, options.windowHeight);
    bytes[at::Joystick] = low(options.joystick);
    bytes[at::BeeperEnabled] = low(options.beeperEnabled);
    bytes[at::AudioMode] = low(options.audioMode);
    bytes[at::RefreshRate] = low(options.refreshRate);
    bytes[at::TvEmulation] = low(options.tvEmulation);
    PutWord(bytes, at::LineTicks, options.lineTicks);
    bytes[at::MaxSpeed] = low(options.maxSpeed);
    bytes[at::SavedRefreshRate] = low(options.savedRefreshRate);
    bytes[at::SavedAudioModeSpeed] = low(options.savedAudioModeSpeed);
    bytes[at::SavedAudioModeMax] = low(options.savedAudioModeMax);
    bytes[at::LowRamContention] = low(options.lowRamContention);
    bytes[at::RomLoaderTrap] = low(options.romLoaderTrap);
    bytes[at::TapeSound] = low(options.tapeSound);
    return bytes;
}

OptionState DecodeOptions(std::span<const uint8_t> read) {
    // Bytes the file does not have read as 0xFF, as every read past the end
    // of a file does. No one-byte field accepts 0xFF, so a missing byte is an
    // invalid one; a file shorter than 8 bytes gets a window size of 0xFFxx
    // and is rejected. The program never writes a file that ends inside
    // lineTicks (bytes 13-14); there a missing byte is 0xFF too.
    ConfigBytes bytes;
    bytes.fill(0xFF);
    std::copy_n(read.begin(), std::min(read.size(), bytes.size()), bytes.begin());

    OptionState options;
    options.highVideoSync = Checked(bytes[at::HighVideoSync], 0, 1, 0);
    options.ldirExact = Checked(bytes[at::LdirExact], 0, 1, 1);
    options.issue2 = Checked(bytes[at::Issue2], 0, 1, 1);
    options.fullScreen = Checked(bytes[at::FullScreen], 0, 1, 0);
    options.windowWidth = Word(bytes, at::WindowWidth);
    options.windowHeight = Word(bytes, at::WindowHeight);
    options.joystick = Checked(bytes[at::Joystick], Joystick::None, Joystick::Sinclair, Joystick::Kempston);
    options.beeperEnabled = Checked(bytes[at::BeeperEnabled], 0, 1, 1);
    options.audioMode = Checked(bytes[at::AudioMode], AudioMode::SoundCard, AudioMode::NoSoundCard, AudioMode::SoundCard);
    options.refreshRate = Checked(bytes[at::RefreshRate], 1, 5, 2);
    options.tvEmulation = Checked(bytes[at::TvEmulation], 0, 1, 1);
    options.lineTicks = Word(bytes, at::LineTicks);
    if (options.lineTicks == 0) options.lineTicks = DefaultLineTicks;
    options.maxSpeed = Checked(bytes[at::MaxSpeed], 0, 1, 0);
    // The saved copies fall back to the values just validated.
    options.savedRefreshRate = Checked(bytes[at::SavedRefreshRate], 1, 5, options.refreshRate);
    options.savedAudioModeSpeed = Checked(bytes[at::SavedAudioModeSpeed], 0, 1, options.audioMode);
    options.savedAudioModeMax = Checked(bytes[at::SavedAudioModeMax], 0, 1, options.audioMode);
    options.lowRamContention = Checked(bytes[at::LowRamContention], 0, 1, 1);
    options.romLoaderTrap = Checked(bytes[at::RomLoaderTrap], 0, 1, 1);
    options.tapeSound = Checked(bytes[at::TapeSound], 0, 1, 0);

    const bool widthOk = options.windowWidth == 320 || options.windowWidth == 640;
    const bool heightOk = options.windowHeight == 240 || options.windowHeight == 480;
    if (!widthOk || !heightOk) return ResetOptions();
    return options;
}

bool ReadOptions(const std::filesystem::path& file) {
    ConfigBytes bytes{};
    std::size_t length = 0;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        length = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    }
    Options = DecodeOptions(std::span<const uint8_t>(bytes.data(), std::min(length, bytes.size())));
    PutOptionsIntoEffect();
    return true;
}

void PutOptionsIntoEffect() {
    if (Options.highVideoSync == 0) FrameClock = FRAME_TSTATES;
    InstallLdirHandlers(Options.ldirExact != 0);
}

bool OpenConfigForWriting(const std::filesystem::path& file) {
    SaveTarget = file;
    SaveAllowed = false;
    std::error_code error;
    const bool exists = std::filesystem::exists(file, error);
    if (error) return false;

    // A file that is there must take writes: opened for appending, so that
    // its contents stay as they are until the save replaces them.
    if (exists) {
        std::ofstream probe(file, std::ios::binary | std::ios::app);
        if (!probe) return false;
    }
    // The save creates the temporary file beside it and renames it over the
    // file, so the folder must let us create one. A missing option file is
    // not created here: an empty file would read back as a rejected one.
    const std::filesystem::path temporary = TemporaryPathFor(file);
    {
        std::ofstream probe(temporary, std::ios::binary | std::ios::trunc);
        if (!probe) return false;
    }
    std::filesystem::remove(temporary, error);

    SaveAllowed = true;
    return true;
}

std::string SaveFailedMessage(const std::filesystem::path& file) {
    return "Non riesco a salvare le opzioni in " + file.string();
}

void WriteOptions() {
    if (!SaveTarget) return;
    const std::filesystem::path target = *SaveTarget;
    SaveTarget.reset();
    if (!SaveAllowed || !SaveOptionsTo(target)) host::MessageBox(SaveFailedMessage(target));
}

}  // namespace tevra
