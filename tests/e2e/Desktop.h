// End-to-end helpers: a private X server (Xvfb, with openbox when a test
// needs a window manager), the real tevra program started in a temporary
// folder with its own rom.bin, keys and clicks sent with xdotool, and
// screenshots read back as RGB pixels.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

namespace tevra::e2e {

// What is missing to run end-to-end tests here (empty when all is present).
std::string MissingTools();

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    struct Pixel {
        uint8_t r, g, b;
    };
    Pixel At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class Desktop {
public:
    // Starts Xvfb (and openbox when asked) on a free display.
    explicit Desktop(bool windowManager = false);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool ok() const { return ok_; }
    const std::string& display() const { return display_; }

    // Runs a command with this display; returns its standard output.
    std::string Run(const std::string& command) const;
    Screenshot Shoot() const;

private:
    bool ok_ = false;
    std::string display_;
    pid_t server_ = -1, manager_ = -1;
};

class Program {
public:
    // Starts tevra in a fresh temporary folder holding `rom` as rom.bin and,
    // when given, `config` as TEVRA.CFG. Extra environment entries are
    // NAME=value strings. Started `fromAnotherFolder`, a copy of the program
    // sits in that folder beside rom.bin and runs with an empty folder of
    // its own as the working folder, as a desktop launcher starts it.
    Program(const Desktop& desktop, const std::vector<uint8_t>& rom,
            const std::optional<std::vector<uint8_t>>& config = std::nullopt,
            const std::vector<std::string>& environment = {}, bool fromAnotherFolder = false);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The window was found.
    bool ok() const { return !window_.empty(); }
    // The folder with rom.bin and TEVRA.CFG, and the one it runs in.
    const std::filesystem::path& folder() const { return folder_; }
    const std::filesystem::path& workingFolder() const { return working_; }

    Geometry WindowGeometry() const;
    // Holds a key (an xdotool key name such as "p", "Return", "ctrl") for a
    // moment; several names are pressed in order, held together, and
    // released in reverse order (the shifts first). The hold is short: a program
    // making up for a stall runs many frames in a moment, and a long hold
    // would then reach the Spectrum's auto-repeat. (The program reads a key
    // pressed and released between two scans as down once.)
    void Press(const std::vector<std::string>& keys, int holdMs = 30) const;
    // The same press with the keys going down and up in runs of xdotool of
    // their own. Under a keyboard layout set while the program runs, a single
    // xdotool run that presses and releases reaches the program as nothing;
    // separate runs reach it as the layout's keys.
    void PressInSeparateRuns(const std::vector<std::string>& keys, int holdMs = 150) const;
    // A left click at a point of the window (window coordinates).
    void Click(int x, int y) const;
    // Asks the program to end as the system does (SIGTERM) and waits for it.
    int Terminate();
    // Starts it again in the same folder.
    bool Restart();
    // Types text into whatever has the keyboard (a file chooser's name field).
    void Type(const std::string& text) const;
    bool Running() const;

private:
    void Start();

    const Desktop& desktop_;
    testsupport::TempFolder folder_{"tevra-e2e"};
    std::filesystem::path working_, binary_;
    std::vector<std::string> environment_;
    pid_t pid_ = -1;
    std::string window_;
};

// Sleeps for a number of milliseconds (a poll's interval, a key's hold).
void Wait(int ms);

// Polls `condition` every 200 ms until it holds or the deadline passes;
// returns whether it held. Deadlines are generous: the machine may be busy.
constexpr int Deadline = 30000;
bool WaitUntil(const std::function<bool()>& condition, int deadlineMs = Deadline);

// The Spectrum text at a character row of a picture shown at `scale` from
// (left, top) of the screenshot, matched against the ROM's character set
// (a dark ink cell on light paper, or light on dark). "©" as UTF-8.
std::string ReadRow(const Screenshot& shot, int left, int top, int scale, int row,
                    const std::vector<uint8_t>& rom);

// The same, with the screen point of picture pixel (x, y) given by `place`.
struct Point {
    int x, y;
};
std::string ReadRow(const Screenshot& shot, const std::function<Point(int x, int y)>& place, int row,
                    const std::vector<uint8_t>& rom);

}  // namespace tevra::e2e
