// The two files of the program: rom.bin, the 16 KiB ROM image, and
// TEVRA.CFG, the user's options from one run to the next.
//
// Where they are (ChooseFilePlaces): rom.bin of the working folder when
// there is one, else the one beside the program, else the free ROM of the
// opense-basic package when that is installed. TEVRA.CFG sits beside the
// rom.bin that was used; with the package's ROM, or with none at all, it is
// in the working folder.
//
// TEVRA.CFG is exactly 22 bytes, no header, in this order:
//    0 highVideoSync      0/1       invalid -> 0
//    1 ldirExact          0/1       invalid -> 1
//    2 issue2             0/1       invalid -> 1
//    3 fullScreen         0/1       invalid -> 0
//  4-5 windowWidth        320/640   little-endian; anything else rejects the file
//  6-7 windowHeight       240/480   little-endian; anything else rejects the file
//    8 joystick           0-3       invalid -> 1
//    9 beeperEnabled      0/1       invalid -> 1
//   10 audioMode          0/1       invalid -> 0
//   11 refreshRate        1-5       invalid -> 2
//   12 tvEmulation        0/1       invalid -> 1
// 13-14 lineTicks         any       little-endian; 0 -> 75
//   15 maxSpeed           0/1       invalid -> 0
//   16 savedRefreshRate   1-5       invalid -> refreshRate as just read
//   17 savedAudioModeSpeed 0/1      invalid -> audioMode as just read
//   18 savedAudioModeMax  0/1       invalid -> audioMode as just read
//   19 lowRamContention   0/1       invalid -> 1
//   20 romLoaderTrap      0/1       invalid -> 1
//   21 tapeSound          0/1       invalid -> 0
// A rejected file gives every field its reset value (ResetOptions below).
//
// Start-up calls LoadRom, ReadOptions and OpenConfigForWriting in this
// order; the close handler calls WriteOptions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "core/Options.h"

namespace tevra {

constexpr std::size_t ConfigFileSize = 22;
using ConfigBytes = std::array<uint8_t, ConfigFileSize>;

inline constexpr const char* ConfigFileName = "TEVRA.CFG";
inline constexpr const char* RomFileName = "rom.bin";
// The free replacement ROM that Debian's opense-basic package installs.
inline constexpr const char* PackageRomPath = "/usr/share/spectrum-roms/opense.rom";

// Where this run takes its ROM from and keeps its options.
struct FilePlaces {
    std::filesystem::path rom;     // the ROM image to load
    std::filesystem::path config;  // TEVRA.CFG
    bool romFound = false;         // false: no ROM anywhere; `rom` names the working folder's
};

// The choice described at the top, from the three places a ROM may be.
FilePlaces ChooseFilePlaces(const std::filesystem::path& workingFolder, const std::filesystem::path& programFolder,
                            const std::filesystem::path& packageRom = PackageRomPath);

// The same for this process: the current folder, the folder of the running
// program file and PackageRom.
FilePlaces FindFilePlaces();
// Where FindFilePlaces looks for the package's ROM; PackageRomPath unless a
// test points it elsewhere.
extern std::filesystem::path PackageRom;

// The places start-up chose, for the About box.
extern FilePlaces FilesInUse;

// The options a rejected file leaves: the built-in values except a refresh
// rate of 2 (25 Hz) and 2 in savedRefreshRate.
OptionState ResetOptions();

// Copies the ROM image into Memory 0x0000-0x3FFF; a short file leaves 0xFF
// in the rest, a longer file's excess is ignored. A file that cannot be read
// leaves the ROM area as it was and returns false (start-up says so).
bool LoadRom(const std::filesystem::path& file = RomFileName);

// The 22 bytes of the option file: one-byte fields as their low eight bits,
// two-byte fields low byte first.
ConfigBytes EncodeOptions(const OptionState& options);

// The options that a file with these contents gives, validated as the table
// above says. `bytes` is the file as read: fewer than 22 bytes means the
// file ended early, anything past byte 21 is ignored.
OptionState DecodeOptions(std::span<const uint8_t> bytes);

// Reads the option file into Options and puts them into effect
// (PutOptionsIntoEffect). A file that cannot be opened changes nothing and
// returns false; the caller shows the options in the menu when it returns
// true.
bool ReadOptions(const std::filesystem::path& file = ConfigFileName);

// What the options just read change in the machine at once: FrameClock at
// the end of the frame when the loop is frame-timed, and the LDIR/LDDR
// handlers that ldirExact asks for.
void PutOptionsIntoEffect();

// Checks, at start-up, that the option file can be written and remembers the
// answer for WriteOptions. Nothing is truncated or left behind: an existing
// file keeps its contents, a missing one is not created.
bool OpenConfigForWriting(const std::filesystem::path& file = ConfigFileName);

// Saves Options to the file checked by OpenConfigForWriting, as
// WriteFileWhole writes, so an end at any moment leaves either the old file
// or the new one. When the check failed, or the save fails, the old file is
// kept and the file is returned: the options of this run are lost, and the
// close tells the user before the program ends. Nothing happens when no
// check was made. One save per check: a second call does nothing until the
// next check.
std::optional<std::filesystem::path> WriteOptions();

}  // namespace tevra
