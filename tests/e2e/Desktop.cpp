#include "tests/e2e/Desktop.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace tevra::e2e {

namespace fs = std::filesystem;

namespace {

constexpr int ScreenWidth = 1024, ScreenHeight = 768;

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Starts a program with extra environment entries; returns its pid. `tevra`
// tells the program under test from the servers.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const fs::path& folder = {}, bool tevra = false) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    // The program keeps real time only when it gets the processor often
    // enough; on a loaded machine it is put ahead of the background (when
    // the system allows it), as a user's foreground program would be. Its
    // sound routes lose what they cannot produce in time.
    if (tevra) setpriority(PRIO_PROCESS, 0, -10);
    for (const auto& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    // Keep the test's output readable: the servers' chatter goes nowhere.
    if (!tevra) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) Wait(20);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
}

}  // namespace

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool WaitUntil(const std::function<bool()>& condition, int deadlineMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        Wait(200);  // a screenshot costs the busy machine too
    }
}

std::string MissingTools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "xprop", "import", "openbox"})
        if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
    if (!fs::exists(TEVRA_BINARY)) missing += std::string(missing.empty() ? "" : ", ") + TEVRA_BINARY;
    return missing;
}

Desktop::Desktop(bool windowManager) {
    std::random_device random;
    for (int attempt = 0; attempt < 20 && !ok_; ++attempt) {
        const int number = 100 + static_cast<int>(random() % 800);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
        display_ = ":" + std::to_string(number);
        // -noreset: by default the server resets when its last client
        // leaves, and a program connecting during the reset (right after
        // the check below, on a busy machine) is refused.
        server_ = Spawn({"Xvfb", display_, "-screen", "0",
                         std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24", "-nolisten",
                         "tcp", "-noreset"},
                        {});
        // Ours when its server still runs and answers there: another
        // server may have taken the same number a moment before.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) Wait(50);
        ok_ = fs::exists(socket) && waitpid(server_, nullptr, WNOHANG) == 0 &&
              Run("xprop -root >/dev/null && echo answered").find("answered") != std::string::npos;
        if (!ok_) Stop(server_);
    }
    if (ok_ && windowManager) {
        manager_ = Spawn({"openbox"}, {"DISPLAY=" + display_});
        // A window manager announces itself on the root window.
        for (int waited = 0; waited < 30000; waited += 50) {
            if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos) break;
            Wait(50);
        }
    }
}

Desktop::~Desktop() {
    Stop(manager_);
    Stop(server_);
}

std::string Desktop::Run(const std::string& command) const {
    std::string output;
    FILE* pipe = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

Screenshot Desktop::Shoot() const {
    Screenshot shot;
    const std::string raw = Run("import -window root -depth 8 rgb:-");
    if (raw.size() != static_cast<size_t>(ScreenWidth) * ScreenHeight * 3) return shot;
    shot.width = ScreenWidth;
    shot.height = ScreenHeight;
    shot.rgb.assign(raw.begin(), raw.end());
    return shot;
}

Program::Program(const Desktop& desktop, const std::vector<uint8_t>& rom,
                 const std::optional<std::vector<uint8_t>>& config, const std::vector<std::string>& environment,
                 bool fromAnotherFolder)
    : desktop_(desktop) {
    working_ = folder_;
    binary_ = TEVRA_BINARY;
    if (fromAnotherFolder) {
        working_ = folder_ / "elsewhere";
        fs::create_directories(working_);
        binary_ = folder_ / "tevra";
        fs::copy_file(TEVRA_BINARY, binary_);
    }
    testsupport::WriteFile(folder_ / "rom.bin", rom);
    if (config) testsupport::WriteFile(folder_ / "TEVRA.CFG", *config);

    // The built-in file chooser, whether or not the desktop has its own, and
    // the private X server's scale (1) whatever the caller's GDK_SCALE says.
    environment_ = {"DISPLAY=" + desktop.display(), "SDL_AUDIODRIVER=dummy", "TEVRA_BUILTIN_CHOOSER=1",
                    "GDK_SCALE="};
    environment_.insert(environment_.end(), environment.begin(), environment.end());
    Start();
}

void Program::Start() {
    window_.clear();
    pid_ = Spawn({binary_.string()}, environment_, working_, true);
    // Searched for again and again rather than with --sync, which gives up
    // when a window it is looking at goes away meanwhile.
    WaitUntil(
        [&] {
            std::istringstream lines(desktop_.Run("xdotool search --onlyvisible --name '^Tevra'"));
            std::getline(lines, window_);
            return !window_.empty() || !Running();
        },
        60000);
    if (!window_.empty()) desktop_.Run("xdotool windowfocus --sync " + window_);
}

// The folder goes after this, with the program ended.
Program::~Program() { Terminate(); }

bool Program::Restart() {
    Terminate();
    Start();
    return ok();
}

void Program::Type(const std::string& text) const {
    desktop_.Run("xdotool type --window " + window_ + " --delay 60 '" + text + "'");
}

bool Program::Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

int Program::Terminate() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        Wait(20);
    }
    Stop(pid_);
    return -1;
}

Geometry Program::WindowGeometry() const {
    Geometry g;
    const std::string text = desktop_.Run("xdotool getwindowgeometry --shell " + window_);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

void Program::Press(const std::vector<std::string>& keys, int holdMs) const {
    // One xdotool run for the whole press, so that the hold is what was
    // asked for even when starting a process takes long on a busy machine.
    // Keys go down in order and up in reverse, a hold apart, as a person
    // presses a shifted key: the shift is down before the letter, so no
    // scan of the keyboard sees the letter alone.
    char hold[32];
    std::snprintf(hold, sizeof hold, "%.3f", holdMs / 1000.0);
    std::string command = "xdotool";
    for (const auto& k : keys) command += " keydown --window " + window_ + " " + k + " sleep " + hold;
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
        command += " keyup --window " + window_ + " " + *k + (k + 1 != keys.rend() ? std::string(" sleep ") + hold : "");
    desktop_.Run(command);
}

void Program::PressInSeparateRuns(const std::vector<std::string>& keys, int holdMs) const {
    std::string names;
    for (const auto& k : keys) names += " " + k;
    desktop_.Run("xdotool keydown --window " + window_ + names);
    Wait(holdMs);
    desktop_.Run("xdotool keyup --window " + window_ + names);
    Wait(holdMs);
}

void Program::Click(int x, int y) const {
    desktop_.Run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
                 " click 1");
}

std::string ReadRow(const Screenshot& shot, int left, int top, int scale, int row, const std::vector<uint8_t>& rom) {
    return ReadRow(
        shot, [&](int x, int y) { return Point{left + x * scale + scale / 2, top + y * scale + scale / 2}; }, row,
        rom);
}

std::string ReadRow(const Screenshot& shot, const std::function<Point(int x, int y)>& place, int row,
                    const std::vector<uint8_t>& rom) {
    std::string text;
    if (shot.rgb.empty() || rom.size() < 0x4000) return text;
    for (int column = 0; column < 32; ++column) {
        uint8_t cell[8] = {};
        for (int line = 0; line < 8; ++line) {
            for (int bit = 0; bit < 8; ++bit) {
                const auto [x, y] = place(32 + column * 8 + bit, 24 + row * 8 + line);
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return text;
                const auto p = shot.At(x, y);
                if (p.r * 299 + p.g * 587 + p.b * 114 < 128 * 1000) cell[line] |= static_cast<uint8_t>(0x80 >> bit);
            }
        }
        int found = -1;
        for (int code = 0x20; code <= 0x7F && found < 0; ++code) {
            bool normal = true, inverse = true;
            for (int line = 0; line < 8; ++line) {
                const uint8_t glyph = rom[0x3D00 + (code - 0x20) * 8 + line];
                normal &= cell[line] == glyph;
                inverse &= cell[line] == static_cast<uint8_t>(~glyph);
            }
            if (normal || inverse) found = code;
        }
        if (found == 0x7F) text += "\xC2\xA9";
        else if (found < 0) text += '?';
        else text += static_cast<char>(found);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace tevra::e2e
